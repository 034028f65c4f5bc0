// The end of a run in the battle as the game builds it: from the last hit on, what goes on behind
// the score panel (hits, stars, pickups, planes shot down, a boss's payout still counting in)
// changes none of the figures the counters, the panel and the save show, and plays none of a
// hit's flush, jolt or buzz; the end step itself repeats at each further hit.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "eng/device.h"
#include "eng/engine.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/ui.h"
#include "game/battle/PlayerScript.h"
#include "game/content/Scenes.h"
#include "game/content/game_scenes.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

struct RunEnd : GameScenes {
  eng::GameObject* plane = nullptr;
  PlayerScript* player = nullptr;

  RunEnd() {
    eng::Device::setVibrationAllowed(true);
    engine.loadSceneNow(content::kBattleScene);
    engine.frame(0.02);
    plane = engine.scene().findWithTag("Player");
    player = plane->getComponent<PlayerScript>();
  }

  // A template's copy, started, touching the plane (or `other`).
  eng::GameObject& spawn(const char* name) {
    eng::GameObject* o = eng::instantiate(*eng::Resources::load<eng::Prefab>(name));
    o->transform().setPosition({0, 0, 0});
    engine.frame(0.02);
    return *o;
  }
  void catchStar() { engine.dispatchContact(spawn("Star"), *plane, {}); }
  void takePickup() { engine.dispatchContact(spawn("power4_pref"), *plane, {}); }
  void hitByEnemyBullet() {
    auto& shot = engine.scene().createObject("EnemyProyectile(Clone)");
    shot.setTag("EnemyProyectile");
    engine.dispatchContact(*plane, shot, {});
    eng::destroy(&shot);
  }
  void shootDownAPlane() {
    eng::GameObject& enemy = spawn("Enemy");
    auto& bolt = engine.scene().createObject("Proyectile(Clone)");
    bolt.setTag("Proyectile");
    for (int i = 0; i < 12 && enemy.activeInHierarchy(); ++i) engine.dispatchContact(enemy, bolt, {});
    eng::destroy(&bolt);
  }

  std::string label(const char* name) {
    eng::GameObject* o = engine.scene().find(name);
    return o ? o->getComponent<eng::ui::Text>()->text() : "(hidden)";
  }
  struct Figures {
    std::string hudScore, hudStars, panelScore, panelStars;
    int savedStars;
    bool operator==(const Figures&) const = default;
    friend void PrintTo(const Figures& f, std::ostream* out) {
      *out << "counters " << f.hudScore << "/" << f.hudStars << ", panel " << f.panelScore << "/"
           << f.panelStars << ", saved stars " << f.savedStars;
    }
  };
  Figures figures() {
    std::optional<PlayerData> saved = SaveSystem::LoadPlayer();
    return {label("txtScore"), label("txtStarScore"), label("txttotalscore"),
            label("txttotalstars"), saved ? saved->stars : -1};
  }
  bool hitMomentShows() {
    const eng::Camera* camera = eng::Camera::main();
    return engine.scene().find("imgHitFlash") || camera->drawOffset().y != 0;
  }
};

TEST_F(RunEnd, BehindTheScorePanelNothingCountsAndEachHitRepeatsOnlyTheEnd) {
  for (int i = 0; i < 3; ++i) catchStar();
  shootDownAPlane();
  engine.frame(0.02);
  ASSERT_EQ(KeepScore::starScore, 3);
  ASSERT_EQ(KeepScore::totalScore, 1);
  // A boss's reward starts counting in one point at a time; the run ends after two of them.
  player->AumentarPuntaje(10);
  engine.runFor(0.45, 0.02);
  player->playerHealth = 0;
  hitByEnemyBullet();
  engine.frame(0.02);
  ASSERT_TRUE(engine.scene().find("panelScore"));
  const Figures atTheEnd = figures();
  EXPECT_EQ(atTheEnd, (Figures{"3", "3", "3", "3", 3}));

  engine.runFor(0.5, 0.02);  // the last hit's own moment is over
  ASSERT_FALSE(hitMomentShows());
  const int buzzes = eng::Device::vibrationCount();
  logs.clear();
  // Ten seconds of battle behind the panel, with something reaching the plane every half second.
  for (int step = 0; step < 20; ++step) {
    switch (step % 4) {
      case 0: catchStar(); break;
      case 1: hitByEnemyBullet(); break;
      case 2: shootDownAPlane(); break;
      case 3: takePickup(); break;
    }
    EXPECT_FALSE(hitMomentShows()) << "step " << step;
    engine.runFor(0.5, 0.02);
    EXPECT_EQ(figures(), atTheEnd) << "step " << step;
  }
  EXPECT_EQ(player->playerHealth, 0) << "an extra life behind the panel is not taken";
  // The end step repeats at each further hit: its log line and its buzz, nothing more.
  EXPECT_EQ(eng::Device::vibrationCount() - buzzes, 5);
  EXPECT_EQ(logs.count("Game over screen"), 5);
  EXPECT_EQ(logs.count("Star collected"), 0);
  EXPECT_TRUE(engine.scene().find("Star(Clone)")) << "the stars drift on past the plane";

  // The next battle counts again.
  engine.loadSceneNow(content::kBattleScene);
  engine.frame(0.02);
  plane = engine.scene().findWithTag("Player");
  catchStar();
  engine.frame(0.02);
  EXPECT_EQ(KeepScore::starScore, 1);
  EXPECT_EQ(label("txtStarScore"), "1");
}

}  // namespace
