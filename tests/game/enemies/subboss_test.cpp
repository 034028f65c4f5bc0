// The sub-boss: an entry that plays the camera's sources directly, standing still, its shots,
// a defeat worth 30 points that hands nothing back, the flag that silences every sub-boss, the
// explosions' own sounds, and a single defeat.
#include <gtest/gtest.h>

#include <vector>

#include "chief_world.h"
#include "game/audio/SoundSetup.h"

namespace {

using chief_test::ChiefWorld;
using chief_test::kBattleMusic;
using chief_test::kPost;
using chief_test::kStar;

struct SubBoss : ChiefWorld {
  // One health point and no entry, so a single bullet defeats it and summon sends it to fight at
  // once. Tests that need more health or an entry register a template of their own.
  SubBoss() { chiefTemplate<SubChiefScript>("SubChief", 1, false); }
};

TEST_F(SubBoss, EntersPlayingTheCameraSourceDirectlyThenStandsStill) {
  chiefTemplate<SubChiefScript>("Entering", 3, true);
  // Its sounds are not the catalogue's: the switches do not hold them back.
  SoundSetup::playMusic = false;
  SoundSetup::playSounds = false;
  // The entry clip calls StartFighting itself at 1.0 s, so summon must not send it early.
  eng::Ref<eng::GameObject> sub = summon("Entering", false);
  auto* box = sub->getComponent<eng::BoxCollider2D>();
  EXPECT_FALSE(box->enabled());
  // The three waits step past the clip's events one at a time: about 0.3 s is after the sound at
  // 0.1, about 0.9 s is after the trail goes at 0.8 but before the fight, and about 1.1 s is after
  // the fight starts at 1.0.
  runFor(0.3);
  EXPECT_EQ(playing(), std::vector<int>{kBattleMusic});
  for (auto* c : counters) EXPECT_TRUE(c->activeSelf()) << "counters are the boss's business";
  runFor(0.6);
  EXPECT_FALSE(sub->getComponent<eng::TrailRenderer>()->enabled());
  EXPECT_FALSE(box->enabled());
  runFor(0.2);
  EXPECT_TRUE(box->enabled());
  EXPECT_FALSE(sub->getComponent<eng::Animator>()->enabled());

  const eng::Vec3 post = sub->transform().position();
  EXPECT_EQ(post, (eng::Vec3{0, kPost, 0}));
  // The plane moves aside so that a sub-boss that followed it would leave x 0 and be noticed.
  plane->transform().setPosition({1.5f, -12, 0});
  runFor(8);
  EXPECT_EQ(sub->transform().position(), post) << "no movement of its own";
}

TEST_F(SubBoss, HitsPlayTheStarSourceDirectlyTwiceAndTheThirdDefeatsSilently) {
  chiefTemplate<SubChiefScript>("Sturdy", 3, false);
  SoundSetup::playSounds = false;
  eng::Ref<eng::GameObject> sub = summon("Sturdy");
  const std::string own = material(*sub);
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    stopAll();
    shoot(*sub);
    EXPECT_EQ(material(*sub), "WhiteMaterial");
    // The sounds are switched off, yet the star source plays for the first two hits. stopAll
    // before each shot keeps an earlier hit's sound out of this list.
    EXPECT_EQ(playing(), hit < 3 ? std::vector<int>{kStar} : std::vector<int>{});
    EXPECT_EQ(SubChiefScript::chiefDestroyed, hit == 3);
    runFor(0.12);
    EXPECT_EQ(material(*sub), own);
  }
  EXPECT_FALSE(ChiefScript::chiefDestroyed) << "the boss has its own flag";
}

TEST_F(SubBoss, ShootsAtThreeUnitsPerSecondAtEveryLevelWithTheLevelsSprite) {
  for (int level : {2, 6, 11}) {
    SCOPED_TRACE(level);
    CreateEnemies::level = level;
    chief_test::Probe::made().clear();
    // A name for each level keeps the three templates apart in the resources.
    chiefTemplate<SubChiefScript>("Gunner" + std::to_string(level), 500, false);
    eng::GameObject* sub = summon("Gunner" + std::to_string(level), true, {-1.2f, kPost, 0});
    // The wait between shots is at most 4 s, so 20 s leaves ample room for the three shots
    // required.
    runFor(20);
    const auto shots = this->shots();
    ASSERT_GE(shots.size(), 3u);
    for (const auto& s : shots) {
      EXPECT_FLOAT_EQ(s.bulletSpeed, -3);
      // Shots leave 0.9 below the sub-boss's centre, here at y 2.1, and straight under it.
      EXPECT_EQ(s.position, (eng::Vec3{-1.2f, kPost - 0.9f, 0}));
      EXPECT_EQ(s.sprite, shotSprites[size_t(level)]);
    }
    // Removed before the next level, or its shots would be counted among the next gunner's.
    eng::destroy(sub);
    engine.frame(chief_test::kStep);
  }
}

TEST_F(SubBoss, DefeatPaysThirtyBurstsThreeTimesAndHandsNothingBack) {
  // The round with the plane has to come first, since the other one destroys it for good.
  for (bool withPlane : {true, false}) {
    SCOPED_TRACE(withPlane);
    KeepScore::totalScore = 0;
    chief_test::Probe::made().clear();
    if (!withPlane) {
      eng::destroy(plane);
      engine.frame(chief_test::kStep);
    }
    eng::Ref<eng::GameObject> sub = summon("SubChief");
    const eng::Vec3 at = sub->transform().position();
    stopAll();
    const double t0 = eng::Time::time();
    shoot(*sub);
    // With the plane present the thirty points are still to come at the moment of the hit; without
    // it they are there at once. Both rounds end on 30, so they are paid once either way.
    EXPECT_EQ(KeepScore::totalScore, withPlane ? 0 : 30);
    auto* rb = sub->getComponent<eng::Rigidbody2D>();
    EXPECT_EQ(rb->constraints(), eng::RigidbodyConstraints::None);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.7f);
    auto drops = eng::findAllWithTag("tagpower");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->transform().position(), at);

    double gone = -1;
    while (eng::Time::time() < t0 + 6.5) {
      engine.frame(chief_test::kStep);
      if (gone < 0 && !sub) gone = eng::Time::time() - t0;
      // With its axes released and gravity on, the wreck may only fall, never rise above where it
      // was hit.
      if (sub) {
        EXPECT_LE(sub->transform().position().y, at.y);
      }
    }
    EXPECT_NEAR(gone, 2.3, 1e-3);
    const auto booms = explosions();
    ASSERT_EQ(booms.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      // Bursts come at 0, 0.4 and 0.8 s: two small ones at scale 0.4, then a large one at 0.9. The
      // wreck itself goes at 2.3 s.
      EXPECT_NEAR(booms[i].time - t0, 0.4 * double(i), 1e-3) << i;
      const float s = i < 2 ? 0.4f : 0.9f;
      EXPECT_EQ(booms[i].scale, (eng::Vec3{s, s, s})) << i;
    }
    EXPECT_EQ(KeepScore::totalScore, 30);
    EXPECT_FALSE(CreateEnemies::create) << "no hand-back";
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(playing(), std::vector<int>{}) << "the music is left alone";
    // Leftover power-ups would break the next round's count of exactly one.
    for (auto* d : eng::findAllWithTag("tagpower")) eng::destroy(d);
  }
}

TEST_F(SubBoss, OneDefeatSilencesEverySubBossAfterAtMostOneMoreShot) {
  eng::GameObject* left = summon("SubChief", true, {-1.5f, kPost, 0});
  eng::Ref<eng::GameObject> right = summon("SubChief", true, {1.5f, kPost, 0});
  // Longer than the longest wait, so both sub-bosses are well into their firing when the left one
  // is hit.
  runFor(6);
  const double t0 = eng::Time::time();
  shoot(*left);
  runFor(20);
  ASSERT_TRUE(right);
  int later = 0;
  for (const auto& s : shots()) {
    // Only shots from the right-hand survivor after the defeat count; the left one stands at x
    // -1.5. A wait begun just before the hit can still end in a shot, at most 4 s later.
    if (s.time <= t0 || s.position.x < 0) continue;
    ++later;
    EXPECT_LE(s.time, t0 + 4 + 1e-3) << "only the wait already under way";
  }
  EXPECT_LE(later, 1);
  EXPECT_FALSE(ChiefScript::chiefDestroyed);
}

TEST_F(SubBoss, AboutHalfItsExplosionsPlayTheirOwnSoundSmallOnTheFirstSourceLargeOnTheSecond) {
  // Index 0 counts small explosions and index 1 large ones. The 24 rounds give 48 small and 24
  // large, 72 in all, so the final tolerance accepts from 22 to 50 with sound.
  int quiet[2] = {0, 0}, loud[2] = {0, 0};
  for (int round = 0; round < 24; ++round) {
    chief_test::Probe::made().clear();
    eng::GameObject* sub = summon("SubChief");
    shoot(*sub);
    size_t seen = 0;
    // 45 frames make 0.9 s, enough to see the third burst at 0.8 s. Each explosion is examined on
    // the frame it first shows up, before its clip can run out.
    for (int i = 0; i < 45; ++i) {
      engine.frame(chief_test::kStep);
      const auto booms = explosions();
      for (; seen < booms.size(); ++seen) {
        ASSERT_TRUE(booms[seen].object);
        const int large = seen == 2 ? 1 : 0;
        auto srcs = booms[seen].object->getComponents<eng::AudioSource>();
        EXPECT_FALSE(srcs[size_t(1 - large)]->isPlaying());
        ++(srcs[size_t(large)]->isPlaying() ? loud : quiet)[large];
      }
    }
    ASSERT_EQ(seen, 3u);
    // Brings the round to about 2.9 s, past the wreck's removal at 2.3 s.
    runFor(2);
  }
  for (int large : {0, 1}) {
    EXPECT_GT(loud[large], 0) << large;
    EXPECT_GT(quiet[large], 0) << large;
  }
  const int all = loud[0] + loud[1] + quiet[0] + quiet[1];
  EXPECT_NEAR(double(loud[0] + loud[1]) / all, 0.5, 0.2);
}

TEST_F(SubBoss, IsDefeatedOnceHoweverManyBulletsHitItWhileItFalls) {
  eng::Ref<eng::GameObject> sub = summon("SubChief");
  const double t0 = eng::Time::time();
  shoot(*sub);
  for (double at : {0.0, 0.3, 1.0, 2.0}) {
    // runFor takes a duration, so the time already passed is subtracted. For 0.0 no frame runs and
    // the second bullet lands in the same instant as the first; the last, at 2.0 s, still comes
    // before the wreck is removed at 2.3 s.
    runFor(t0 + at - eng::Time::time());
    ASSERT_TRUE(sub);
    shoot(*sub);
  }
  runFor(t0 + 7 - eng::Time::time());
  EXPECT_EQ(KeepScore::totalScore, 30);
  EXPECT_EQ(explosions().size(), 3u);
  EXPECT_EQ(powerUps(), 1u);
}

}  // namespace
