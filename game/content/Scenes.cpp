#include "game/content/Scenes.h"

namespace content {

void registerScenes(eng::Engine& engine, std::function<void(eng::Scene&)> afterBattle) {
  engine.registerScene(kBattleScene, "Battle", [afterBattle](eng::Scene& s) {
    buildBattleScene(s);
    if (afterBattle) afterBattle(s);
  });
  engine.registerScene(kDemoScene, "Showcase", buildDemoScene);
}

}  // namespace content
