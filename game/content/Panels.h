#pragma once
// The pausing panels shared by the scenes: the battle's pause panel and the exit panel that the
// back key opens in every scene.
#include "eng/game_object.h"
#include "eng/scene.h"

namespace content {

inline constexpr const char* kPausePanel = "panelPause";
inline constexpr const char* kExitPanel = "panelExit";

// The pause panel under a UI canvas object, hidden: "Resume" (ResumeFunction) and "Menu"
// (QuitFunction, the button "btnQuit"). Build it after the widgets it must cover.
eng::GameObject& buildPausePanel(eng::GameObject& canvas);

// The exit panel under a UI canvas object, hidden: "Resume" (ResumeFunction) and "Exit"
// (ExitApp). The canvas itself, always shown, gets the BackButton that opens it. Build it last, so
// it covers everything. When the scene has a pause panel, pass it: resuming from the exit panel
// closes the pause panel too, as game time runs again.
eng::GameObject& buildExitPanel(eng::GameObject& canvas, eng::GameObject* pausePanel = nullptr);

// For a player who leaves (a window that loses the focus, a hidden tab): opens the scene's pause
// panel without a click and stops game time, so that coming back never lands in the middle of
// the action. Nothing changes when game time already stands still (a pausing panel is open) or
// the run is over (the score panel is up). False when the scene has no pause button.
bool pauseForAbsence(eng::Scene& scene);

}  // namespace content
