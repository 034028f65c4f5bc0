#include "game/content/Scenes.h"

#include "game/content/GameResources.h"

namespace content {

void registerScenes(eng::Engine& engine, std::function<void(eng::Scene&)> afterBuilt) {
  engine.registerScene(kMenuScene, "Menu", [afterBuilt](eng::Scene& s) {
    buildMenuScene(s);
    if (afterBuilt) afterBuilt(s);
  });
  engine.registerScene(
      kBattleScene, "Battle",
      [afterBuilt](eng::Scene& s) {
        buildBattleScene(s);
        if (afterBuilt) afterBuilt(s);
      },
      battlePreparation);
  engine.registerScene(kDemoScene, "Showcase", buildDemoScene, battlePreparation);
}

}  // namespace content
