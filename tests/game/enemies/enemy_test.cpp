// A regular enemy plane: health, size and placement from the level, hits and the last one,
// the big projectile, ramming the player with and without the shield, power-up drops on every
// tenth point, failures, and leaving the bottom of the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "eng/time.h"
#include "game/battle/PlayerScript.h"
#include "game/battle_world.h"
#include "game/enemies/EnemyScript.h"

namespace {

using battle_test::kScreenRight;
using battle_test::World;

// Sideways movement and rotation are locked while Y stays free, so an enemy can still fall. The
// template starts with this mask, and the health test expects it until one health point is left.
constexpr unsigned kHeld =
    eng::RigidbodyConstraints::FreezePositionX | eng::RigidbodyConstraints::FreezeRotation;

// The templates are registered before the scene is loaded, and the scene builder fills in `plane`
// and `shield`. Both are plain pointers to objects the scene owns.
struct Enemies : World {
  eng::GameObject* plane = nullptr;
  eng::GameObject* shield = nullptr;

  Enemies() {
    battle_test::addMaterial("WhiteMaterial");
    battle_test::addTemplate("Explosion2", "Untagged");
    for (const char* p : {"power1_pref", "power2_pref", "power3_pref", "power4_pref"})
      battle_test::addTemplate(p, "tagpower");
    eng::GameObject& e = battle_test::addTemplate("Enemy", "Enemy", 1, 1);
    e.getComponent<eng::Rigidbody2D>()->setConstraints(kHeld);
    e.addComponent<EnemyScript>();

    load([this](eng::Scene& s) {
      addMainCamera(s);
      addSpawner(false);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 1;
      plane = &s.createObject("Player");
      plane->setTag("Player");
      plane->transform().setPosition({0, -4, 0});
      plane->addComponent<eng::SpriteRenderer>(battle_test::makeSprite(1, 1));
      plane->addComponent<eng::Rigidbody2D>()->setGravityScale(0);
      auto* player = plane->addComponent<PlayerScript>();
      shield = &plane->createChild("shield");
      // The shield starts off, so contact with the plane counts as an unshielded ram unless a test
      // switches it on.
      shield->setActive(false);
      player->defShield = shield;
    });
    // One frame lets the scene's scripts start. Silencing the sources afterwards means `playing()`
    // reports just what a test itself sets off.
    engine.frame(0.02);
    stopAll();
  }

  // An enemy started at `level`.
  eng::GameObject* enemyAt(int level, float speed = -2) {
    // The level has to be set before the copy starts, because health and size are taken from it.
    // The speed is likewise set before the first frame runs.
    CreateEnemies::level = level;
    eng::GameObject* e = eng::instantiate(*eng::Resources::load<eng::Prefab>("Enemy"));
    e->getComponent<EnemyScript>()->enemySpeed = speed;
    engine.frame(0.02);
    stopAll();
    return e;
  }
  // Name and tag are separate arguments because the big projectile is recognised while untagged.
  // The contact is handled inside `touch`, so results can be checked before the next frame.
  void hitWith(eng::GameObject& enemy, const std::string& name, const std::string& tag) {
    auto& other = eng::activeScene().createObject(name);
    other.setTag(tag);
    touch(enemy, other);
    eng::destroy(&other);
  }
  void shoot(eng::GameObject& enemy) { hitWith(enemy, "Proyectile(Clone)", "Proyectile"); }

  static std::string material(eng::GameObject& e) {
    return e.getComponent<eng::SpriteRenderer>()->material()->name();
  }
  static std::vector<eng::GameObject*> named(const std::string& name) {
    std::vector<eng::GameObject*> out;
    // This looks at root objects and leaves out those already marked for destruction, which can
    // stay in the scene until a frame has run.
    for (auto& r : eng::activeScene().roots())
      if (r->name() == name && !r->destroyRequested()) out.push_back(r.get());
    return out;
  }
  static std::vector<eng::GameObject*> pickups() { return eng::findAllWithTag("tagpower"); }
};

TEST_F(Enemies, HealthAndSizeFollowTheLevelAndTheLastPointReleasesTheAxes) {
  struct Case {
    int level;
    int health;
    float scale;
  };
  // Health is the level plus one. Levels 4 and 5 sit on either side of the step where the scale
  // goes from 1 to 1.5.
  for (Case c : {Case{0, 1, 1}, Case{1, 2, 1}, Case{2, 3, 1}, Case{4, 5, 1}, Case{5, 6, 1.5f},
                 Case{11, 12, 1.5f}}) {
    SCOPED_TRACE(c.level);
    KeepScore::totalScore = 0;
    // The `Ref` turns empty once the enemy is gone, which is how the test sees the removal without
    // touching a dead pointer.
    eng::Ref<eng::GameObject> e = enemyAt(c.level);
    EXPECT_EQ(e->transform().localScale(), (eng::Vec3{c.scale, c.scale, 1}));
    const std::string own = material(*e);
    auto* body = e->getComponent<eng::Rigidbody2D>();
    // The loop stops one hit short of defeat. At level 2 the health is 3, so hits 1 and 2 land
    // here and the axes are released after hit 2. At level 0 it doesn't run at all.
    for (int hit = 1; hit < c.health; ++hit) {
      shoot(*e);
      EXPECT_EQ(material(*e), "WhiteMaterial");
      EXPECT_EQ(playing(), std::vector<int>{2}) << "damage sound";
      stopAll();
      EXPECT_EQ(body->constraints(), c.health - hit == 1 ? eng::RigidbodyConstraints::None : kHeld)
          << "after hit " << hit;
      engine.runFor(0.12, 0.02);
      ASSERT_TRUE(e) << "after hit " << hit;
      EXPECT_EQ(material(*e), own) << "the flash lasts 0.1 s";
    }
    EXPECT_EQ(KeepScore::totalScore, 0);
    shoot(*e);
    EXPECT_EQ(KeepScore::totalScore, 1);
    EXPECT_TRUE(KeepScore::changeTotalScore);
    // The position is read after the fatal hit but before the frame that removes the enemy, so it
    // can be compared with the explosion's.
    eng::Vec3 at = e->transform().position();
    engine.frame(0.02);
    EXPECT_FALSE(e);
    auto explosions = named("Explosion2(Clone)");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->transform().position(), at);
    eng::Ref<eng::GameObject> explosion = explosions[0];
    // With the frame above this makes 2.92 s, just under the explosion's 3 s; the next 0.2 s goes
    // past it.
    engine.runFor(2.9, 0.02);
    EXPECT_TRUE(explosion) << "the explosion plays out for 3 s";
    engine.runFor(0.2, 0.02);
    EXPECT_FALSE(explosion);
  }
}

TEST_F(Enemies, StartsAtTheTopWithinTheScreenWidthDressedAsTheWavesModel) {
  for (int level : {0, 5}) {
    // This is half the width of the 1-unit sprite after scaling: 0.5 at scale 1 and 0.75 at 1.5.
    // Keeping x this far from each edge keeps the whole plane on screen.
    float half = level >= 5 ? 0.75f : 0.5f;
    // Twenty rounds go through the ten models twice and sample the starting x many times.
    for (int i = 0; i < 20; ++i) {
      CreateEnemies::indexEnemy = i % 10;
      eng::GameObject* e = enemyAt(level);
      eng::Vec3 p = e->transform().position();
      EXPECT_FLOAT_EQ(p.y, 5.0f);
      EXPECT_GE(p.x, half - kScreenRight);
      EXPECT_LE(p.x, kScreenRight - half);
      EXPECT_EQ(e->getComponent<eng::SpriteRenderer>()->sprite(),
                camera->getComponent<CreateEnemies>()->possibleEnemies[size_t(i % 10)]);
      eng::destroy(e);
    }
  }
}

TEST_F(Enemies, WearTheModelTheSpawnerChoseForThem) {
  const auto& models = camera->getComponent<CreateEnemies>()->possibleEnemies;
  for (int model : {3, 9, 0}) {
    CreateEnemies::indexEnemy = model;
    eng::GameObject* e = enemyAt(0);
    EXPECT_EQ(e->getComponent<eng::SpriteRenderer>()->sprite(), models[size_t(model)]) << model;
    eng::destroy(e);
  }
}

// They wear the player's models: a rim of their own, which the hit flash leaves alone, tells them
// apart.
TEST_F(Enemies, WearTheirModelWithARimThePlayersPlaneNeverHas) {
  CreateEnemies::indexEnemy = 3;
  // Level 2 gives three health points, so the shot below flashes the enemy instead of destroying
  // it.
  eng::GameObject* e = enemyAt(2);
  auto* own = e->getComponent<eng::SpriteRenderer>();
  eng::GameObject* rim = e->child(EnemyScript::kRimName);
  ASSERT_NE(rim, nullptr);
  auto* r = rim->getComponent<eng::SpriteRenderer>();
  EXPECT_EQ(r->sprite(), own->sprite());
  EXPECT_EQ(r->flipY(), own->flipY());
  EXPECT_EQ(r->sortingOrder(), own->sortingOrder() - 1) << "drawn just under the plane";
  EXPECT_GT(rim->transform().localScale().x, 1.05f) << "a little larger, so it shows round it";
  EXPECT_EQ(r->material()->kind(), eng::MaterialKind::Silhouette);
  EXPECT_EQ(r->material()->color(), EnemyScript::rimColour());
  shoot(*e);
  EXPECT_EQ(material(*e), "WhiteMaterial");
  EXPECT_EQ(r->material()->kind(), eng::MaterialKind::Silhouette) << "the flash is the plane's alone";
  EXPECT_EQ(plane->child(EnemyScript::kRimName), nullptr);
}

TEST_F(Enemies, TheBigProjectileDestroysAnyPlaneInOneContact) {
  // Level 11 means 12 health points, so a single ordinary hit could not explain the removal.
  eng::Ref<eng::GameObject> e = enemyAt(11);
  hitWith(*e, "bigProjectile(Clone)", "Untagged");
  engine.frame(0.02);
  EXPECT_FALSE(e);
  EXPECT_EQ(KeepScore::totalScore, 1);
}

TEST_F(Enemies, RammingCostsAHitBehindTheShieldAndExplodesWithoutIt) {
  shield->setActive(true);
  // At level 1 the enemy has two points, so one shielded ram must leave it alive.
  eng::Ref<eng::GameObject> e = enemyAt(1);
  touch(*e, *plane);
  EXPECT_EQ(material(*e), "WhiteMaterial");
  EXPECT_EQ(playing(), std::vector<int>{2});
  engine.frame(0.02);
  ASSERT_TRUE(e) << "two points: the shield's hit leaves one";
  EXPECT_EQ(KeepScore::totalScore, 0);

  shield->setActive(false);
  stopAll();
  // A full 12 points shows that an unshielded ram ignores health. The score stays at 0, as ramming
  // earns nothing.
  eng::Ref<eng::GameObject> other = enemyAt(11);
  touch(*other, *plane);
  engine.frame(0.02);
  EXPECT_FALSE(other);
  EXPECT_EQ(KeepScore::totalScore, 0);
  EXPECT_EQ(named("Explosion2(Clone)").size(), 1u);
}

TEST_F(Enemies, APowerUpDropsWhenTheScoreStandsOnANonZeroMultipleOfTen) {
  struct Case {
    int scoreBefore;
    bool ram;
    size_t drops;
  };
  // A kill adds its point before the check: 9 becomes 10 and drops, 10 becomes 11 and doesn't, and
  // -1 becomes 0, which is excluded. A ram adds nothing, so a score of 10 still drops.
  for (Case c : {Case{8, false, 0}, Case{9, false, 1}, Case{10, false, 0}, Case{19, false, 1},
                 Case{-1, false, 0}, Case{10, true, 1}, Case{0, true, 0}}) {
    SCOPED_TRACE(testing::Message() << c.scoreBefore << (c.ram ? " ram" : " kill"));
    KeepScore::totalScore = c.scoreBefore;
    eng::GameObject* e = enemyAt(0);
    eng::Vec3 at = e->transform().position();
    if (c.ram) {
      touch(*e, *plane);
    } else {
      shoot(*e);
    }
    auto drops = pickups();
    ASSERT_EQ(drops.size(), c.drops);
    for (auto* d : drops) {
      EXPECT_EQ(d->transform().position(), at);
      // Drops are cleared so that the next case counts its own.
      eng::destroy(d);
    }
    engine.frame(0.02);
  }
}

TEST_F(Enemies, EachOfTheFourPowerUpsCanDrop) {
  std::set<std::string> kinds;
  for (int k = 0; k < 40; ++k) {
    // Each kill lifts the score to the next multiple of ten, such as 9 to 10 or 19 to 20, so every
    // round produces a drop.
    KeepScore::totalScore = 9 + 10 * k;
    shoot(*enemyAt(0));
    for (auto* d : pickups()) {
      kinds.insert(d->name());
      eng::destroy(d);
    }
    engine.frame(0.02);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"power1_pref(Clone)", "power2_pref(Clone)",
                                          "power3_pref(Clone)", "power4_pref(Clone)"}));
}

TEST_F(Enemies, MissingTemplatesAreLoggedAndThePlaneStillGoes) {
  for (const char* p : {"power1_pref", "power2_pref", "power3_pref", "power4_pref"})
    eng::Resources::remove(p);
  // The kill brings the score to 10, which makes the enemy try to drop a power-up that can't be
  // loaded.
  KeepScore::totalScore = 9;
  eng::Ref<eng::GameObject> e = enemyAt(0);
  shoot(*e);
  EXPECT_TRUE(logs.hasError("Error al instanciar el poder"));
  EXPECT_EQ(named("Explosion2(Clone)").size(), 1u) << "the explosion stays";
  engine.frame(0.02);
  EXPECT_FALSE(e);

  eng::Resources::remove("Explosion2");
  logs.clear();
  // This kill takes the score from 10 to 11, so no power-up is due and the missing explosion is
  // tested by itself.
  eng::Ref<eng::GameObject> second = enemyAt(0);
  shoot(*second);
  EXPECT_EQ(logs.count("Error al instanciar explosion", eng::LogLevel::Info), 1);
  engine.frame(0.02);
  EXPECT_FALSE(second);
  EXPECT_EQ(KeepScore::totalScore, 11);
}

TEST_F(Enemies, FallsAndIsRemovedOneSecondBelowTheScreenWithoutScoring) {
  eng::Ref<eng::GameObject> e = enemyAt(0);
  EXPECT_FLOAT_EQ(e->getComponent<eng::Rigidbody2D>()->velocity().y, -1.98f);
  e->getComponent<EnemyScript>()->enemySpeed = -20;
  // A negative value means the enemy has not yet been seen below -10.
  double passed = -1;
  // The 10 s limit on game time ends the loop even if the enemy is never removed.
  while (e && eng::Time::time() < 10) {
    engine.frame(0.02);
    if (passed < 0 && e && e->transform().position().y < -10) passed = eng::Time::time();
    // Up to 0.97 s after the crossing the enemy must still exist. The check below then accepts
    // removal within 0.03 s of one second, which allows for the 0.02 s steps.
    if (passed > 0 && eng::Time::time() < passed + 0.97) {
      ASSERT_TRUE(e);
    }
  }
  ASSERT_GT(passed, 0);
  EXPECT_FALSE(e);
  EXPECT_NEAR(eng::Time::time() - passed, 1.0, 0.03);
  EXPECT_EQ(KeepScore::totalScore, 0);
  EXPECT_TRUE(pickups().empty());
  EXPECT_TRUE(named("Explosion2(Clone)").empty());
}

}  // namespace
