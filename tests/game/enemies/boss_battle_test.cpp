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
#include "eng/render.h"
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

// What the player reads of the fight: the boss's health across the top, each escort's over it,
// each shrinking with the hits and gone at the defeat; the level under the lives throughout, held
// at the run's once the run has ended.
TEST_F(Battle, WhileABossAndItsEscortsFightTheirHealthShowsAsBars) {
  open(3, false);
  eng::Scene& scene = engine->scene();
  scene.findObjectOfType<CreateEnemies>()->setEnabled(false);
  auto shown = [&](const char* name) { return scene.find(name) != nullptr; };
  auto width = [&](const char* name) {
    return scene.find(name)->getComponent<eng::ui::RectTransform>()->screenRect().w;
  };
  auto label = [&](const char* name) { return scene.find(name)->getComponent<eng::ui::Text>()->text(); };
  engine->frame(kFrame);
  EXPECT_EQ(label("txtLevel"), "Level 0");

  CreateEnemies::level = 4;
  eng::Ref<eng::GameObject> copy = eng::instantiate(*eng::Resources::load<eng::Prefab>("MainEnemy4"));
  eng::GameObject& chief = chiefOf(*copy);
  auto* boss = chief.getComponent<ChiefScript>();
  engine->frame(kFrame);
  EXPECT_EQ(label("txtLevel"), "Level 4");
  EXPECT_FALSE(shown("panelChiefHealth")) << "a bar while the boss flies in";
  for (double t = 0; t < 8 && !boss->fighting(); t += kFrame) engine->frame(kFrame);
  ASSERT_TRUE(boss->fighting());
  engine->frame(kFrame);
  ASSERT_TRUE(shown("panelChiefHealth"));
  EXPECT_FALSE(shown("txtScore")) << "the counters go while the boss fights";
  const float full = width("panelChiefHealthFill");
  EXPECT_NEAR(full, width("panelChiefHealthTrack"), 0.5f);
  for (eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{1080, 1920}})
    EXPECT_EQ(eng::ui::checkLayout(scene, size), std::vector<std::string>{}) << size.x;

  auto& bolt = scene.createObject("Proyectile(Clone)");
  bolt.setTag("Proyectile");
  const int health = boss->chiefhealth;
  for (int i = 0; i < health / 2; ++i) engine->dispatchContact(chief, bolt, {});
  engine->frame(kFrame);
  EXPECT_NEAR(width("panelChiefHealthFill"), full * float(health - health / 2) / float(health), 0.5f);

  // Each escort's bar floats just over it, and goes when it is beaten.
  std::vector<SubChiefScript*> escorts = scene.findObjectsOfType<SubChiefScript>();
  ASSERT_EQ(escorts.size(), 2u);
  const char* bars[] = {"panelEscortHealth1", "panelEscortHealth2"};
  const eng::Camera* camera = eng::Camera::main();
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(shown(bars[i]));
    const eng::Rect bar = scene.find(bars[i])->getComponent<eng::ui::RectTransform>()->screenRect();
    const eng::Bounds body = escorts[i]->getComponent<eng::SpriteRenderer>()->bounds();
    const eng::Vec3 top = camera->worldToScreenPoint(body.center + eng::Vec3{0, body.extents.y, 0});
    const float topY = float(eng::Screen::height()) - top.y;  // from the top, as the bar's rect
    EXPECT_NEAR(bar.center().x, top.x, 1) << bars[i];
    EXPECT_LT(bar.y + bar.h, topY) << bars[i] << " is not above its escort";
    EXPECT_GT(bar.y + bar.h, topY - 30) << bars[i] << " is far from its escort";
  }
  const float escortFull = width("panelEscortHealth1Fill");
  for (int i = escorts[0]->chiefhealth; i > 1; --i)
    engine->dispatchContact(escorts[0]->gameObject(), bolt, {});
  engine->frame(kFrame);
  EXPECT_NEAR(width("panelEscortHealth1Fill"), escortFull / float(escorts[0]->healthAtFight()), 0.5f);
  engine->dispatchContact(escorts[0]->gameObject(), bolt, {});
  engine->frame(kFrame);
  EXPECT_TRUE(shown("panelEscortHealth1")) << "the other escort's bar, first in line now";
  EXPECT_FALSE(shown("panelEscortHealth2"));

  for (int i = boss->chiefhealth; i > 0; --i) engine->dispatchContact(chief, bolt, {});
  engine->frame(kFrame);
  EXPECT_FALSE(shown("panelChiefHealth")) << "the bar stays after the defeat";

  // The run's end holds the level.
  KeepScore::runEnded = true;
  engine->frame(kFrame);
  CreateEnemies::level = 5;
  engine->frame(kFrame);
  EXPECT_EQ(label("txtLevel"), "Level 4");
  KeepScore::runEnded = false;
}

}  // namespace
