#pragma once
// The battle's score panel, shown by the player's plane when the run ends.
#include "eng/game_object.h"
#include "eng/math.h"

namespace content {

// The score panel's buttons sit in a grid of two rows of two inside its frame: "Play again" (0),
// "Menu" (1), "Share" (2); place 3 is free for a fourth button. The centre of place i, relative to
// the centre of the frame "subpanelToScore", and the size every place has.
eng::Vec2 scoreButtonPlace(int i);
inline constexpr eng::Vec2 kScoreButtonSize{390, 150};

// Builds the panel "panelScore" under a UI canvas object and returns it, hidden. Once shown it
// closes the run (SetNewScore), dims and blocks the battle under it, shows the trophy won (a
// line in its place when none is, "New best!" over a first place) and offers "Play again",
// "Menu" and "Share".
eng::GameObject& buildScorePanel(eng::GameObject& canvas);

}  // namespace content
