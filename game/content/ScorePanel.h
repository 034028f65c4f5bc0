#pragma once
// The battle's score panel, shown by the player's plane when the run ends.
#include "eng/game_object.h"

namespace content {

// Builds the panel "panelScore" under a UI canvas object and returns it, hidden. Once shown it
// closes the run (SetNewScore), dims and blocks the battle under it, and offers "Play again" and
// "Menu".
eng::GameObject& buildScorePanel(eng::GameObject& canvas);

}  // namespace content
