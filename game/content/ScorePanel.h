#pragma once
// The battle's score panel, shown by the player's plane when the run ends.
#include "eng/game_object.h"
#include "eng/math.h"

namespace content {

// The score panel's buttons inside its frame: "Play again" across the first row (0), where the
// keyboard's and pad's ring starts, then "Watch" (1) and "Menu" (2), then "Share" (3) and
// "Copy link" (4). The centre of place i, relative to the centre of the frame "subpanelToScore",
// and its size.
inline constexpr int kScoreButtonPlaces = 5;
eng::Vec2 scoreButtonPlace(int i);
eng::Vec2 scoreButtonSize(int i);

// Builds the panel "panelScore" under a UI canvas object and returns it, hidden. Once shown it
// closes the run (SetNewScore), dims and blocks the battle under it, shows the trophy won (a
// line in its place when none is, "New best!" over a first place) and offers "Play again",
// "Watch", "Menu", "Share" and "Copy link" (the link that plays the run, on the clipboard).
eng::GameObject& buildScorePanel(eng::GameObject& canvas);

}  // namespace content
