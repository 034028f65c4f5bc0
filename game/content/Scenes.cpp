#include "game/content/Scenes.h"

#include "eng/time.h"
#include "game/content/GameResources.h"
#include "game/content/WatchPanel.h"
#include "game/replay/RunDirector.h"
#include "game/scenes/PauseButton.h"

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
        buildBattleScene(s);
        if (RunDirector::watching()) buildWatchPanel(s);
        // A battle that takes over while game time stands still (the exit panel was opened
        // during the load) comes up behind its pause panel, not frozen with nothing to tap.
        // A run watched again keeps the time its recording had.
        if (eng::Time::timeScale() == 0 && !RunDirector::watching())
          if (auto* pause = s.findObjectOfType<PauseButton>(); pause && pause->panel)
            pause->panel->setActive(true);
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
