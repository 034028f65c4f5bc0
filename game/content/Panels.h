#pragma once
// The pausing panels shared by the scenes: the battle's pause panel and the exit panel that the
// back key opens in every scene.
#include "eng/game_object.h"
#include "eng/scene.h"

namespace content {

inline constexpr const char* kPausePanel = "panelPause";
inline constexpr const char* kExitPanel = "panelExit";

// The pause panel under a UI canvas object, hidden: "Resume" (ResumeFunction) and "Menu"
// (QuitFunction). Build it after the widgets it must cover.
eng::GameObject& buildPausePanel(eng::GameObject& canvas);

// The exit panel under a UI canvas object, hidden: "Resume" (ResumeFunction) and "Exit"
// (ExitApp). The canvas itself, always shown, gets the BackButton that opens it.
eng::GameObject& buildExitPanel(eng::GameObject& canvas);

// For a player who leaves (a window that loses the focus, a hidden tab): opens the scene's pause
// panel without a click and stops game time, unless game time already stands still (a pausing
// panel is open). False when the scene has no pause button.
bool pauseForAbsence(eng::Scene& scene);

}  // namespace content
