// The boss: its entry, hits and defeat, how it follows the plane and drifts to the middle, its
// shots, the explosion chain, the reward, the hand-back to the waves, and a single defeat however
// many bullets hit the falling boss.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "chief_world.h"

namespace {

using chief_test::ChiefWorld;
using chief_test::kBattleMusic;
using chief_test::kBossMusic;
using chief_test::kChiefFlying;
using chief_test::kDamage;
using chief_test::kPost;

struct Boss : ChiefWorld {
  // x of the boss after each of `steps` physics steps.
  std::vector<float> track(eng::GameObject& boss, int steps) {
    std::vector<float> xs;
    for (int i = 0; i < steps; ++i) {
      engine.frame(chief_test::kStep);
      xs.push_back(boss.transform().position().x);
    }
    return xs;
  }
  void placePlane(float x) { plane->transform().setPosition({x, -12, 0}); }
};

TEST_F(Boss, FliesInUnderItsAnimationAndCannotBeHitUntilItFights) {
  chiefTemplate<ChiefScript>("MainEnemy", 5, true);
  sources[kBattleMusic]->play();
  eng::Ref<eng::GameObject> boss = summon("MainEnemy", false);
  auto* chief = boss->getComponent<ChiefScript>();
  auto* box = boss->getComponent<eng::BoxCollider2D>();
  EXPECT_FALSE(box->enabled()) << "the template leaves it on; the start turns it off";
  EXPECT_EQ(playing(), std::vector<int>{kBossMusic});
  for (auto* c : counters) EXPECT_FALSE(c->activeSelf()) << c->name();

  runFor(0.3);
  EXPECT_EQ(playing(), (std::vector<int>{kBossMusic, kChiefFlying}));
  EXPECT_GT(boss->transform().position().y, kPost);
  // A real bullet crosses the boss's path while it is still flying in.
  runFor(0.3);
  eng::instantiate(*eng::Resources::load<eng::Prefab>("Proyectile"), {0, 2, 0});
  runFor(0.3);
  EXPECT_EQ(chief->chiefhealth, 5);
  EXPECT_FALSE(boss->getComponent<eng::TrailRenderer>()->enabled()) << "turned off near the end";
  EXPECT_TRUE(boss->getComponent<eng::Animator>()->enabled());

  runFor(0.2);
  EXPECT_FALSE(boss->getComponent<eng::Animator>()->enabled());
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(boss->transform().position(), (eng::Vec3{0, kPost, 0}));
  eng::instantiate(*eng::Resources::load<eng::Prefab>("Proyectile"), {0, 1, 0});
  runFor(0.3);
  EXPECT_EQ(chief->chiefhealth, 4);
}

TEST_F(Boss, TakesTwoHitsWithTheDamageSoundAndFallsSilentlyAtTheThird) {
  chiefTemplate<ChiefScript>("MainEnemy", 3, false);
  eng::Ref<eng::GameObject> boss = summon("MainEnemy");
  auto* chief = boss->getComponent<ChiefScript>();
  const std::string own = material(*boss);
  // Only the player's bullets hurt, the big one included only by its tag.
  for (const char* name : {"bigProjectile(Clone)", "Enemy(Clone)"}) {
    auto& other = eng::activeScene().createObject(name);
    if (name[0] == 'E') other.setTag("Enemy");
    engine.dispatchContact(*boss, other, {});
  }
  EXPECT_EQ(chief->chiefhealth, 3);
  EXPECT_EQ(material(*boss), own);

  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    stopAll();
    shoot(*boss);
    EXPECT_EQ(chief->chiefhealth, 3 - hit);
    EXPECT_EQ(material(*boss), "WhiteMaterial");
    EXPECT_EQ(playing(), hit < 3 ? std::vector<int>{kDamage} : std::vector<int>{});
    EXPECT_EQ(ChiefScript::chiefDestroyed, hit == 3);
    runFor(0.12);
    ASSERT_TRUE(boss);
    EXPECT_EQ(material(*boss), own) << "the flash lasts 0.1 s";
  }
}

// Sprite 2 wide on a screen reaching 2.8125: the whole boss is on screen for |x| <= 1.8125.
TEST_F(Boss, ClosesInPerStepOutsideTheBandThenDriftsToExactlyTheMiddleThenFollowsPerSecond) {
  chiefTemplate<ChiefScript>("MainEnemy", 50, false);
  placePlane(-1.5f);
  eng::GameObject* boss = summon("MainEnemy", true, {2.2f, kPost, 0});
  std::vector<float> xs = track(*boss, 16);
  // Outside the band: the pending drift waits, and the boss closes by `speed` in one step.
  EXPECT_NEAR(xs[0], 0.7f, 1e-5f);
  // Inside: 3 units per second toward the middle, landing on it exactly.
  for (int i = 1; i <= 11; ++i) EXPECT_NEAR(xs[size_t(i)], 0.7f - 0.06f * float(i), 1e-4f) << i;
  EXPECT_EQ(xs[12], 0.0f);
  // Then after the plane at 1.5 units per second.
  EXPECT_NEAR(xs[13], -0.03f, 1e-5f);
  EXPECT_NEAR(xs[15], -0.09f, 1e-5f);
  EXPECT_EQ(boss->transform().position().y, kPost);
}

TEST_F(Boss, DriftsToTheMiddleAgainFourToNineWholeSecondsAfterEachTrigger) {
  chiefTemplate<ChiefScript>("MainEnemy", 500, false);
  placePlane(1.0f);
  eng::GameObject* boss = summon("MainEnemy");
  const double fightStart = eng::Time::time();
  // A drift shows as the boss leaving the plane's column for the middle.
  std::vector<double> drifts;
  float last = boss->transform().position().x;
  bool closing = false;
  while (eng::Time::time() < fightStart + 90) {
    engine.frame(chief_test::kStep);
    const float x = boss->transform().position().x;
    if (x < last && !closing) drifts.push_back(eng::Time::time());
    closing = x < last;
    last = x;
  }
  ASSERT_GE(drifts.size(), 9u);
  std::set<int> gaps;
  for (size_t i = 1; i < drifts.size(); ++i) {
    const double gap = drifts[i] - drifts[i - 1];
    EXPECT_NEAR(gap, std::round(gap), 1e-3) << "whole seconds";
    EXPECT_GE(gap, 4 - 1e-3);
    EXPECT_LE(gap, 9 + 1e-3);
    gaps.insert(int(std::lround(gap)));
  }
  EXPECT_GE(gaps.size(), 3u) << "drawn anew each time";
}

TEST_F(Boss, ShootsDownAfterOneOfFourWaitsFasterAtHigherLevels) {
  chiefTemplate<ChiefScript>("MainEnemy", 500, false);
  struct Case {
    int level;
    float speed;
  };
  for (Case c : {Case{2, -4}, Case{11, -8.5f}, Case{0, -3}}) {
    SCOPED_TRACE(c.level);
    CreateEnemies::level = c.level;
    chief_test::Probe::made().clear();
    eng::GameObject* boss = summon("MainEnemy");
    runFor(c.level == 2 ? 150 : 12);
    const std::vector<chief_test::Made> shots = this->shots();
    ASSERT_GE(shots.size(), 3u);
    for (const auto& s : shots) {
      EXPECT_FLOAT_EQ(s.bulletSpeed, c.speed);
      EXPECT_EQ(s.position, (eng::Vec3{0, kPost - 1, 0}));
      EXPECT_EQ(s.sprite, shotSprites[0]) << "bosses wear the first projectile sprite";
    }
    if (c.level == 2) {
      std::map<int, int> waits;  // tenths of a second
      for (size_t i = 1; i < shots.size(); ++i) {
        const double wait = shots[i].time - shots[i - 1].time;
        EXPECT_NEAR(wait * 10, std::round(wait * 10), 1e-3);
        ++waits[int(std::lround(wait * 10))];
      }
      EXPECT_EQ(waits.size(), 4u);
      for (int tenths : {2, 10, 30, 40}) EXPECT_GT(waits[tenths], 5) << tenths;
    }
    eng::destroy(boss);
    engine.frame(chief_test::kStep);
  }
}

// Both kinds of chief: a shot that cannot be made is an error line each time, and the fight goes on.
TEST_F(Boss, WithoutAShotTemplateEveryChiefLogsEachLostShotAsAnError) {
  chiefTemplate<ChiefScript>("MainEnemy", 500, false);
  chiefTemplate<SubChiefScript>("SubChief", 500, false);
  eng::Resources::remove("EnemyProyectile");
  for (const char* chief : {"MainEnemy", "SubChief"}) {
    SCOPED_TRACE(chief);
    CreateEnemies::level = 2;
    logs.clear();
    eng::GameObject* o = summon(chief);
    runFor(12);
    EXPECT_TRUE(shots().empty());
    const int lost = logs.count("Error al instanciar proyectil", eng::LogLevel::Error);
    EXPECT_GE(lost, 3);
    EXPECT_EQ(logs.countContaining("Error al instanciar proyectil"), lost) << "all at error level";
    eng::destroy(o);
    engine.frame(chief_test::kStep);
  }
}

TEST_F(Boss, BurstsFiveSmallAndOneLargeHandsBackAtTwoSecondsAndGoesAtThreeAndAHalf) {
  chiefTemplate<ChiefScript>("MainEnemy", 1, false);
  CreateEnemies::level = 2;
  eng::Ref<eng::GameObject> boss = summon("MainEnemy");
  const eng::Vec3 at = boss->transform().position();
  const double t0 = eng::Time::time();
  shoot(*boss);
  auto* rb = boss->getComponent<eng::Rigidbody2D>();
  EXPECT_EQ(rb->constraints(), eng::RigidbodyConstraints::None);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 0.7f);
  auto drops = eng::findAllWithTag("tagpower");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0]->transform().position(), at);

  std::map<long, eng::Vec3> bossAt;  // by frame time in milliseconds since the defeat
  auto key = [&](double t) { return std::lround((t - t0) * 1000); };
  bossAt[0] = at;
  double handBack = -1, gone = -1;
  while (eng::Time::time() < t0 + 4.1) {
    engine.frame(chief_test::kStep);
    if (boss) bossAt[key(eng::Time::time())] = boss->transform().position();
    if (handBack < 0 && CreateEnemies::create) handBack = eng::Time::time() - t0;
    if (gone < 0 && !boss) gone = eng::Time::time() - t0;
  }
  EXPECT_NEAR(handBack, 2.0, 1e-3);
  EXPECT_NEAR(gone, 3.5, 1e-3);
  EXPECT_LT(bossAt[2000].y, at.y - 0.5f) << "it falls while it bursts";

  const auto booms = explosions();
  ASSERT_EQ(booms.size(), 6u);
  for (size_t i = 0; i < booms.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(booms[i].time - t0, 0.4 * double(i), 1e-3);
    const float s = i < 5 ? 0.4f : 0.9f;
    EXPECT_EQ(booms[i].scale, (eng::Vec3{s, s, s}));
    // On the boss, or half its width to the left, half its height below, or both.
    const eng::Vec3 b = bossAt.at(key(booms[i].time));
    const eng::Vec3 p = booms[i].position;
    EXPECT_TRUE(p.x == b.x || std::fabs(p.x - (b.x - 1.0f)) < 1e-4f) << p.x << " vs " << b.x;
    EXPECT_TRUE(p.y == b.y || std::fabs(p.y - (b.y - 0.75f)) < 1e-4f) << p.y << " vs " << b.y;
    EXPECT_FALSE(booms[i].object) << "each explosion goes after 2 s";
  }
  EXPECT_EQ(eng::findAllWithTag("tagpower").size(), 1u) << "one power-up per boss";
}

TEST_F(Boss, HandsTheBattleBackToTheWavesTheMainMusicTheCountersAndTheBanner) {
  chiefTemplate<ChiefScript>("MainEnemy", 1, false);
  CreateEnemies::level = 3;
  eng::GameObject* boss = summon("MainEnemy");
  for (auto* c : counters) ASSERT_FALSE(c->activeSelf());
  EXPECT_EQ(playing(), std::vector<int>{kBossMusic});
  CreateEnemies::indexEnemy = -1;  // no look at all, so that a redrawn one shows
  shoot(*boss);
  runFor(1.98);
  EXPECT_FALSE(CreateEnemies::create);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(playing(), std::vector<int>{kBossMusic});
  EXPECT_EQ(CreateEnemies::indexEnemy, -1);
  runFor(0.02);
  EXPECT_TRUE(CreateEnemies::create);
  EXPECT_GE(CreateEnemies::indexEnemy, 0);
  EXPECT_LE(CreateEnemies::indexEnemy, 9);
  for (auto* c : counters) EXPECT_TRUE(c->activeSelf()) << c->name();
  EXPECT_EQ(playing(), std::vector<int>{kBattleMusic});
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(bannerText->text(), "Level 3");
  // The first launch of the resumed waves comes 2 to 5 s later.
  runFor(1.98);
  EXPECT_EQ(spawner->launchedCount(), 0);
  runFor(3.04);
  EXPECT_GE(spawner->launchedCount(), 1);
}

TEST_F(Boss, PaysTenPointsThroughThePlaneOrAllAtOnceWithoutOne) {
  chiefTemplate<ChiefScript>("MainEnemy", 1, false);
  for (bool withPlane : {true, false}) {
    SCOPED_TRACE(withPlane);
    KeepScore::totalScore = 4;
    KeepScore::changeTotalScore = false;
    if (!withPlane) {
      eng::destroy(plane);
      engine.frame(chief_test::kStep);
    }
    eng::GameObject* boss = summon("MainEnemy");
    shoot(*boss);
    EXPECT_EQ(KeepScore::totalScore, withPlane ? 4 : 14);
    EXPECT_EQ(KeepScore::changeTotalScore, !withPlane);
    runFor(0.2);
    EXPECT_EQ(KeepScore::totalScore, withPlane ? 5 : 14);
    EXPECT_TRUE(KeepScore::changeTotalScore);
    runFor(1.8);
    EXPECT_EQ(KeepScore::totalScore, 14);
    runFor(3);
    EXPECT_EQ(KeepScore::totalScore, 14) << "the payout outlives the boss and stops at 10";
  }
}

// Bullets keep meeting a falling boss; only the first defeat counts.
TEST_F(Boss, IsDefeatedOnceHoweverManyBulletsHitItWhileItFalls) {
  chiefTemplate<ChiefScript>("MainEnemy", 1, false);
  const std::vector<std::vector<double>> extraHits = {{}, {0.0}, {0.1, 0.5}, {1.9}, {2.5, 3.0}};
  size_t baselineRoutines = 0;
  for (const auto& extra : extraHits) {
    SCOPED_TRACE(testing::Message() << extra.size() << " extra hits");
    battle_test::resetSharedState();
    // Far from the next milestone, so the resumed waves show no banner of their own.
    CreateEnemies::level = 2;
    chief_test::Probe::made().clear();
    engine.loadSceneNow(1);
    engine.frame(chief_test::kStep);
    eng::Ref<eng::GameObject> boss = summon("MainEnemy");
    const double t0 = eng::Time::time();
    shoot(*boss);
    int bannersShown = 0;
    size_t next = 0;
    while (eng::Time::time() < t0 + 7) {
      if (next < extra.size() && eng::Time::time() >= t0 + extra[next] - 1e-6) {
        ASSERT_TRUE(boss);
        shoot(*boss);
        EXPECT_EQ(material(*boss), "WhiteMaterial") << "the flash may still show";
        ++next;
      }
      engine.frame(chief_test::kStep);
      if (banner->activeSelf()) {
        ++bannersShown;
        banner->setActive(false);
      }
    }
    EXPECT_EQ(next, extra.size());
    EXPECT_EQ(KeepScore::totalScore, 10);
    EXPECT_EQ(explosions().size(), 6u);
    EXPECT_EQ(powerUps(), 1u);
    EXPECT_EQ(bannersShown, 1);
    // What runs on after the boss: the plane's firing and the launching, once.
    if (extra.empty()) baselineRoutines = eng::activeScene().routineCount();
    EXPECT_EQ(eng::activeScene().routineCount(), baselineRoutines);
  }
}

}  // namespace
