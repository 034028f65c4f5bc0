#pragma once
// The whole interface put through eng::ui::checkLayout: every scene, every panel, each in each of
// its states, at the screen sizes the game is played at.
#include <iosfwd>

#include "eng/engine.h"

namespace content {

// Runs on an engine that has the game's scenes registered (content::registerScenes), a render
// system and the interface system. It writes saves and preferences: give it a data folder of its
// own. Prints one line per problem, then "layout: N problems"; returns N. With `states`, names
// there each state it checked, one a line.
int checkGameLayout(eng::Engine& engine, std::ostream& out, std::ostream* states = nullptr);

}  // namespace content
