#pragma once
// The game's scenes, built in code. Scene numbers are the ones the behaviours load.
#include <functional>

#include "eng/engine.h"

namespace content {

inline constexpr int kMenuScene = 0;
inline constexpr int kBattleScene = 1;
inline constexpr int kDemoScene = 99;

void buildBattleScene(eng::Scene& scene);
void buildDemoScene(eng::Scene& scene);

// Registers every scene; `afterBattle` (optional) adds to each battle scene once it is built,
// which is how the headless autopilot joins the game.
void registerScenes(eng::Engine& engine, std::function<void(eng::Scene&)> afterBattle = {});

}  // namespace content
