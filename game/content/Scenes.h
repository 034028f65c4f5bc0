#pragma once
// The game's scenes, built in code. Scene numbers are the ones the behaviours load.
#include <functional>

#include "eng/engine.h"

namespace content {

inline constexpr int kMenuScene = 0;
inline constexpr int kBattleScene = 1;
inline constexpr int kDemoScene = 99;

// The menu: title, Play with its loading panel, the background chooser, high scores, star total,
// sound toggles.
void buildMenuScene(eng::Scene& scene);
void buildBattleScene(eng::Scene& scene);
void buildDemoScene(eng::Scene& scene);

// Registers every scene; the battle's pictures, sounds and templates are its preparation jobs.
// `afterBuilt` (optional) adds to each menu and battle scene once it is built, which is how the
// headless autopilot joins the game.
void registerScenes(eng::Engine& engine, std::function<void(eng::Scene&)> afterBuilt = {});

}  // namespace content
