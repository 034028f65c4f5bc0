// The sound catalogue: which camera source each identifier reaches in the menu and in the battle,
// the two switches, stopping, and the failures that must stay inside the catalogue.
#include <gtest/gtest.h>

#include <vector>

#include "eng/audio.h"
#include "game/audio/ExplosionSound.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"
#include "game/battle_world.h"

namespace {

using battle_test::World;
using G = GameSound;

constexpr int kMenu = 0;
constexpr int kBattle = 1;
// Being negative, it equals no source position and is never at or past a source count, so the
// tests expect such a sound neither to stop a source nor to be reported missing.
constexpr int kNone = -1;

struct Route {
  G::Name sound;
  bool music;
  int battle;  // source position, or kNone
  int menu;
};

// The battle column uses each position from 0 to 9 once and the menu column each from 0 to 2 once,
// which is why a full battle is loaded with ten sources and a full menu with three. A route to a
// new position needs those counts raised with it.
const std::vector<Route> kRoutes = {
    {G::INITIAL_BACKGROUND_MC, true, kNone, 0}, {G::MAIN_GAME_BACKGROUND_MC, true, 5, kNone},
    {G::CHIEF_BACKGROUND_MC, true, 0, kNone},   {G::BUTTON_CLICK, false, 7, 1},
    {G::PLAYER_LASER, false, 1, kNone},         {G::GAMEOBJECT_DAMAGE, false, 2, kNone},
    {G::STAR_COLLECTED, false, 3, 2},           {G::CHIEF_FLYING, false, 4, kNone},
    {G::POWER_PICKED_SOUND, false, 6, kNone},   {G::ENEMY_EXPLOSION_ONE, false, 8, kNone},
    {G::ENEMY_EXPLOSION_TWO, false, 9, kNone},
};

struct Catalogue : World {
  // A scene whose main camera carries `sources` sources and a catalogue for scene `number`.
  void loadCatalogue(int number, int sourceCount) {
    load([=, this](eng::Scene& s) {
      addMainCamera(s, sourceCount);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = number;
    });
    // The frame lets the catalogue start, which sets off its opening music. Stopping everything
    // afterwards leaves playing() to list only what the test itself starts.
    engine.frame(0.02);
    stopAll();
  }
};

std::vector<int> only(int position) {
  return position == kNone ? std::vector<int>{} : std::vector<int>{position};
}

// Loads each scene by hand, because loadCatalogue would silence the very music this test looks
// for.
TEST_F(Catalogue, StartingPlaysTheSceneOpeningMusic) {
  struct Case {
    int scene, sourceCount, music;
  };
  for (Case c : {Case{kMenu, 3, 0}, Case{kBattle, 10, 5}}) {
    load([=, this](eng::Scene& s) {
      addMainCamera(s, c.sourceCount);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = c.scene;
    });
    engine.frame(0.02);
    EXPECT_EQ(playing(), std::vector<int>{c.music}) << "scene " << c.scene;
  }
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Catalogue, EachIdentifierReachesItsSourceInEachScene) {
  for (int scene : {kMenu, kBattle}) {
    loadCatalogue(scene, scene == kMenu ? 3 : 10);
    for (const Route& r : kRoutes) {
      G::PlaySpecificSound(r.sound);
      EXPECT_EQ(playing(), only(scene == kMenu ? r.menu : r.battle))
          << "scene " << scene << ", sound " << int(r.sound);
      stopAll();
    }
  }
  EXPECT_EQ(logs.lines().size(), 0u) << "identifiers without a source are ignored quietly";
}

TEST_F(Catalogue, EachSwitchSilencesOnlyItsOwnKind) {
  loadCatalogue(kBattle, 10);
  struct Case {
    bool music, sounds;
  };
  // The switches change after the catalogue has started, so they have to be consulted at each
  // play. With music off and sounds on, PLAYER_LASER still reaches source 1 while
  // CHIEF_BACKGROUND_MC leaves every source silent.
  for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SoundSetup::playMusic = c.music;
    SoundSetup::playSounds = c.sounds;
    for (const Route& r : kRoutes) {
      G::PlaySpecificSound(r.sound);
      bool on = r.music ? c.music : c.sounds;
      EXPECT_EQ(playing(), only(on ? r.battle : kNone))
          << "music " << c.music << ", sounds " << c.sounds << ", sound " << int(r.sound);
      stopAll();
    }
  }
}

TEST_F(Catalogue, StopReachesOnlyMusicAndIgnoresTheSwitches) {
  for (int scene : {kMenu, kBattle}) {
    // Ten sources even for the menu, so that positions the menu does not use are also seen to keep
    // playing.
    loadCatalogue(scene, 10);
    SoundSetup::playMusic = false;
    SoundSetup::playSounds = false;
    for (const Route& r : kRoutes) {
      // Starts the sources directly, past the switches, and again for each sound, since the
      // previous round may have stopped one.
      for (auto* s : sources) s->play();
      G::StopSpecificSound(r.sound);
      // An effect gives kNone, so all ten must play on. In the battle MAIN_GAME_BACKGROUND_MC
      // gives 5, and only that source may stop.
      int stopped = r.music ? (scene == kMenu ? r.menu : r.battle) : kNone;
      for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sources[size_t(i)]->isPlaying(), i != stopped)
            << "scene " << scene << ", sound " << int(r.sound) << ", source " << i;
    }
    stopAll();
  }
}

TEST_F(Catalogue, ARepeatedSoundRestartsInsteadOfLayering) {
  loadCatalogue(kBattle, 10);
  // The count covers more than the sound under test, so the check is on the difference: two plays
  // of one sound may add one, not two.
  int before = eng::Audio::current().playingCount();
  G::PlaySpecificSound(G::PLAYER_LASER);
  engine.frame(0.02);
  G::PlaySpecificSound(G::PLAYER_LASER);
  EXPECT_EQ(eng::Audio::current().playingCount(), before + 1);
  EXPECT_TRUE(sources[1]->isPlaying());
}

TEST_F(Catalogue, MissingSourcesAreLoggedAndNothingReachesTheCaller) {
  loadCatalogue(kBattle, 6);  // positions 6 to 9 missing
  for (const Route& r : kRoutes) {
    logs.clear();
    G::PlaySpecificSound(r.sound);
    // With six sources the sounds at 6, 7, 8 and 9 must each log one error. INITIAL_BACKGROUND_MC
    // has no battle route, and its -1 stays below 6, so it is expected to be silent without an
    // error.
    bool missing = r.battle >= 6;
    EXPECT_EQ(logs.count("Cannot play sound", eng::LogLevel::Error), missing ? 1 : 0)
        << int(r.sound);
    if (!missing) {
      EXPECT_EQ(playing(), only(r.battle));
    }
    stopAll();
  }

  loadCatalogue(kBattle, 3);  // the main-game music lives at 5
  logs.clear();
  G::StopSpecificSound(G::MAIN_GAME_BACKGROUND_MC);
  EXPECT_TRUE(logs.hasError("Sound not found"));
}

TEST_F(Catalogue, SourcesOfAnUnloadedSceneAreReportedUntilTheNextCatalogueStarts) {
  loadCatalogue(kBattle, 10);
  // The new camera has a source at every position, so a silent button click shows that the static
  // calls do not pick up the new sources by themselves.
  load([this](eng::Scene& s) { addMainCamera(s, 10); });  // a scene without a catalogue
  logs.clear();
  G::PlaySpecificSound(G::BUTTON_CLICK);
  G::StopSpecificSound(G::MAIN_GAME_BACKGROUND_MC);
  EXPECT_TRUE(logs.hasError("Cannot play sound"));
  EXPECT_TRUE(logs.hasError("Sound not found"));
  EXPECT_EQ(playing(), std::vector<int>{}) << "the new camera's sources are not the catalogue yet";
}

struct Explosions : Catalogue {};

TEST_F(Explosions, EachExplosionPlaysExactlyOneOfTheTwoSounds) {
  loadCatalogue(kBattle, 10);
  int one = 0, two = 0;
  for (int i = 0; i < 40; ++i) {
    eng::activeScene().createObject("Explosion2(Clone)").addComponent<ExplosionSound>();
    engine.frame(0.02);
    std::vector<int> now = playing();
    ASSERT_EQ(now.size(), 1u);
    one += now[0] == 8;
    two += now[0] == 9;
    stopAll();
  }
  EXPECT_EQ(one + two, 40);
  // The pick varies, so the bounds are loose: with an even choice, a given sound turning up five
  // times or fewer in 40 would happen less than once in a million runs.
  EXPECT_GT(one, 5);
  EXPECT_GT(two, 5);

  SoundSetup::playSounds = false;
  eng::activeScene().createObject("Explosion2(Clone)").addComponent<ExplosionSound>();
  engine.frame(0.02);
  EXPECT_EQ(playing(), std::vector<int>{});
}

}  // namespace
