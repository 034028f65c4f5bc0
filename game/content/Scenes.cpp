#include "game/content/Scenes.h"

#include "game/content/GameResources.h"
#include "game/content/WatchPanel.h"
#include "game/replay/RunDirector.h"

namespace content {

void registerScenes(eng::Engine& engine, std::function<void(eng::Scene&)> afterBuilt) {
  engine.registerScene(kMenuScene, "Menu", [afterBuilt](eng::Scene& s) {
    buildMenuScene(s);
    releaseUnused();
    if (afterBuilt) afterBuilt(s);
  });
  engine.registerScene(
      kBattleScene, "Battle",
      [afterBuilt](eng::Scene& s) {
        // A battle that takes over while game time stands still opens its pause panel itself
        // (PauseButton::start).
        buildBattleScene(s);
        if (RunDirector::watching()) buildWatchPanel(s);
        releaseUnused();
        // Before the pilot joins: the battle's generator is seeded here, ahead of any start.
        if (auto* director = RunDirector::current()) director->battleBuilt(s);
        if (afterBuilt && !RunDirector::watching()) afterBuilt(s);
      },
      battlePreparation);
#ifndef __EMSCRIPTEN__
  // Only a command line asks for the showcase, and the browser has none: its page goes without.
  engine.registerScene(kDemoScene, "Showcase", buildDemoScene, battlePreparation);
#endif
}

}  // namespace content
