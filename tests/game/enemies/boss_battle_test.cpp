// The game's own boss templates in the game's own battle scene: each boss flies in from above the
// screen to its fighting height before it can be hit, and a seeded battle flown by the headless
// pilot beats the first boss and goes back to the waves.
//
// These tests use the game's resources, which are built once per process: this file sorts first
// in the test program so that it runs before the fixtures that clear the resources (ctest runs
// every test in a process of its own anyway).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/pilot/Autopilot.h"
#include "game/content/Bosses.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/enemies/ChiefScript.h"
#include "game/enemies/SubChiefScript.h"
#include "game/progress/KeepScore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Battle : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::Platform> platform;

  void open(uint64_t seed, bool pilot) {
    eng::setLogToStderr(false);
    eng::Input::reset();
    eng::Screen::setSize(540, 960);
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{seed, 0.5f});
    platform = eng::Platform::create({eng::PlatformMode::Headless});
    eng::installPhysics(*engine);
    platform->install(*engine);
    engine->addSystem(std::make_shared<eng::ui::UISystem>());
    content::loadResources();
    ASSERT_TRUE(eng::Resources::contains("MainEnemy10"))
        << "the game's resources were cleared earlier in this process; run this test alone";
    content::registerScenes(*engine, [pilot](eng::Scene& s) {
      if (pilot) s.createObject("Autopilot").addComponent<content::Autopilot>();
    });
    engine->loadSceneNow(content::kBattleScene);
  }
  ~Battle() override {
    engine.reset();
    eng::Input::reset();
  }

  // The boss object of a template copy: the copy itself, or its child when it holds escorts.
  static eng::GameObject& chiefOf(eng::GameObject& copy) {
    eng::GameObject* c = copy.child(content::kChiefChild);
    return c ? *c : copy;
  }
};

TEST_F(Battle, EveryBossFliesInFromAboveToTheUpperScreenAndOnlyThenCanBeHit) {
  open(3, false);
  eng::Scene& scene = engine->scene();
  // No waves: they would summon a boss of their own meanwhile.
  scene.findObjectOfType<CreateEnemies>()->setEnabled(false);
  int previousHealth = 0;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = n == 1 ? "MainEnemy" : "MainEnemy" + std::to_string(n);
    SCOPED_TRACE(name);
    auto prefab = eng::Resources::load<eng::Prefab>(name);
    ASSERT_TRUE(prefab);
    eng::Ref<eng::GameObject> copy = eng::instantiate(*prefab);
    eng::GameObject& chief = chiefOf(*copy);
    EXPECT_EQ(chief.tag(), "MainEnemy");
    if (&chief != copy.get()) {
      EXPECT_NE(copy->tag(), "MainEnemy") << "escorts never block the next boss";
    }
    auto* script = chief.getComponent<ChiefScript>();
    ASSERT_NE(script, nullptr);
    const int health = script->chiefhealth;
    EXPECT_GT(health, previousHealth) << "each boss is tougher than the last";
    if (n == 1) {
      EXPECT_LE(health, 25) << "beaten with at most ~25 basic bullets";
    }
    previousHealth = health;

    std::vector<SubChiefScript*> escorts = scene.findObjectsOfType<SubChiefScript>();
    EXPECT_EQ(escorts.size(), n >= 4 ? 2u : 0u);
    engine->frame(kFrame);
    EXPECT_GE(chief.transform().position().y, 6.5f) << "starts above the screen";
    auto* body = chief.getComponent<eng::Rigidbody2D>();
    EXPECT_EQ(body->constraints(), eng::RigidbodyConstraints::FreezePositionY |
                                       eng::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(body->gravityScale(), 0.0f);

    // Fly the entry out: the trail goes first, then the collider comes on at the fighting height.
    auto* box = chief.getComponent<eng::BoxCollider2D>();
    auto* trail = chief.getComponent<eng::TrailRenderer>();
    bool trailOffFirst = false;
    double waited = 0;
    while (!box->enabled() && waited < 8) {
      EXPECT_EQ(script->chiefhealth, health);
      if (!trail->enabled()) trailOffFirst = true;
      engine->frame(kFrame);
      waited += kFrame;
    }
    ASSERT_TRUE(box->enabled()) << "StartFighting never came";
    EXPECT_TRUE(trailOffFirst);
    EXPECT_FALSE(chief.getComponent<eng::Animator>()->enabled());
    const float y = chief.transform().position().y;
    EXPECT_GE(y, 2.8f);
    EXPECT_LE(y, 3.2f);
    for (auto* e : escorts) {
      EXPECT_TRUE(e->getComponent<eng::BoxCollider2D>()->enabled())
          << "escorts are ready with their boss";
      const eng::Vec3 p = e->transform().position();
      EXPECT_LT(p.y, y);
      EXPECT_GT(p.y, 0.0f);
      EXPECT_LT(std::abs(p.x) + e->getComponent<eng::SpriteRenderer>()->bounds().extents.x, 2.81f);
    }
    eng::destroy(copy.get());
    engine->frame(kFrame);
  }
}

TEST_F(Battle, APilotedBattleBeatsTheFirstBossAndTheWavesComeBack) {
  open(1, true);
  auto* spawner = engine->scene().findObjectOfType<CreateEnemies>();
  ASSERT_NE(spawner, nullptr);
  eng::Ref<eng::GameObject> boss;
  int bossHealth = 0, scoreAtDefeat = -1;
  double defeatedAt = -1, handedBackAt = -1;
  std::string bannerText;
  for (double t = 0; t < 200 && spawner->launchedCount() < 17; t += kFrame) {
    engine->frame(kFrame);
    auto* chief = eng::findObjectOfType<ChiefScript>();
    if (chief && !boss) {
      boss = &chief->gameObject();
      bossHealth = chief->chiefhealth;
      EXPECT_EQ(CreateEnemies::level, 2);
      EXPECT_EQ(spawner->launchedCount(), 15);
      EXPECT_FALSE(CreateEnemies::create) << "the waves stop for the boss";
    }
    if (boss && !boss->getComponent<eng::BoxCollider2D>()->enabled()) {
      EXPECT_EQ(boss->getComponent<ChiefScript>()->chiefhealth, bossHealth)
          << "hit while flying in";
    }
    if (boss && defeatedAt < 0 && ChiefScript::chiefDestroyed) {
      defeatedAt = eng::Time::time();
      scoreAtDefeat = KeepScore::totalScore;
    }
    if (defeatedAt >= 0 && handedBackAt < 0 && CreateEnemies::create) {
      handedBackAt = eng::Time::time();
      eng::GameObject* label = eng::find("txtNivel");
      bannerText = label ? label->getComponent<eng::ui::Text>()->text() : "not shown";
    }
  }
  ASSERT_TRUE(bossHealth > 0) << "no boss came";
  ASSERT_GE(defeatedAt, 0) << "the pilot did not beat the first boss";
  EXPECT_NEAR(handedBackAt - defeatedAt, 2.0, 0.02);
  EXPECT_FALSE(boss) << "removed after its explosions";
  EXPECT_GE(spawner->launchedCount(), 17) << "the waves came back";
  EXPECT_GE(KeepScore::totalScore, scoreAtDefeat + 10);
  EXPECT_EQ(bannerText, "Level 2");
  EXPECT_GT(eng::findWithTag("Player")->getComponent<PlayerScript>()->playerHealth, 0);
}

}  // namespace
