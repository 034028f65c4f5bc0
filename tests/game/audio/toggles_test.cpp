// The music and sound toggles and the button click, in a menu whose camera carries the menu
// catalogue's three sources (music, click, star).
#include <gtest/gtest.h>

#include <vector>

#include "eng/ui.h"
#include "game/audio/ButtonClick.h"
#include "game/audio/ButtonSounds.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"
#include "game/battle_world.h"

namespace {

using battle_test::World;

constexpr int kMusic = 0;
constexpr int kClick = 1;

struct Toggles : World {
  ButtonSounds* sound = nullptr;
  ButtonSounds* music = nullptr;
  ButtonClick* click = nullptr;
  eng::ui::Image* soundImage = nullptr;
  eng::ui::Image* musicImage = nullptr;

  // The menu again: a fresh catalogue and fresh toggles that read the switches as they are.
  void openMenu(bool withImages = true) {
    load([=, this](eng::Scene& s) {
      addMainCamera(s, 3);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 0;
      // Both toggles are the same component. The object's name decides which switch it follows, so
      // these two names matter.
      auto& a = s.createObject("btnSound");
      auto& b = s.createObject("btnMusic");
      // The pictures are in place before the frame below starts the toggles, which is when they
      // take their first colour.
      soundImage = withImages ? a.addComponent<eng::ui::Image>() : nullptr;
      musicImage = withImages ? b.addComponent<eng::ui::Image>() : nullptr;
      sound = a.addComponent<ButtonSounds>();
      music = b.addComponent<ButtonSounds>();
      click = s.createObject("btnPlay").addComponent<ButtonClick>();
    });
    engine.frame(0.02);
  }
};

TEST_F(Toggles, SoundToggleSwitchesEffectsAndRecoloursWithoutASoundOfItsOwn) {
  openMenu();
  EXPECT_EQ(soundImage->color(), ButtonSounds::kOn);
  EXPECT_EQ(musicImage->color(), ButtonSounds::kOn);
  // Silences the menu music, so that an empty playing() below means that no effect was heard
  // either.
  stopAll();

  sound->decidePlaySound();
  EXPECT_FALSE(SoundSetup::playSounds);
  EXPECT_EQ(soundImage->color(), ButtonSounds::kOff);
  EXPECT_EQ(musicImage->color(), ButtonSounds::kOn);
  click->playButtonSound();
  EXPECT_EQ(playing(), std::vector<int>{}) << "no click, not even from the toggle";

  // Called through its name as a string this time, so that exact spelling has to keep working as
  // well as the C++ method.
  EXPECT_TRUE(sound->callMethod("decidePlaySound"));
  EXPECT_TRUE(SoundSetup::playSounds);
  EXPECT_EQ(soundImage->color(), ButtonSounds::kOn);
  EXPECT_EQ(playing(), std::vector<int>{});
  click->playButtonSound();
  EXPECT_EQ(playing(), std::vector<int>{kClick});
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Toggles, MusicToggleStopsAndRestartsTheMenuMusicAndLeavesEffectsAlone) {
  openMenu();
  EXPECT_EQ(playing(), std::vector<int>{kMusic}) << "the catalogue opens with the menu music";
  EXPECT_TRUE(music->callMethod("decideplayMusic"));
  EXPECT_FALSE(SoundSetup::playMusic);
  EXPECT_EQ(musicImage->color(), ButtonSounds::kOff);
  EXPECT_EQ(playing(), std::vector<int>{});
  click->playButtonSound();
  EXPECT_EQ(playing(), std::vector<int>{kClick});
  // Clears the click, which could otherwise still be listed beside the restarted music.
  stopAll();

  music->decideplayMusic();
  EXPECT_TRUE(SoundSetup::playMusic);
  EXPECT_EQ(musicImage->color(), ButtonSounds::kOn);
  EXPECT_EQ(playing(), std::vector<int>{kMusic});
}

// Each toggle starts from its own switch, whatever the other one says.
TEST_F(Toggles, EachToggleStartsFromItsOwnSwitch) {
  struct Row {
    bool sounds, music;
  };
  // The switches are opposed in both rows and set before the menu opens, so a toggle reading the
  // other one's switch would get the wrong colour: with sounds on and music off, btnSound must be
  // kOn and btnMusic kOff.
  for (Row row : {Row{true, false}, Row{false, true}}) {
    SoundSetup::playSounds = row.sounds;
    SoundSetup::playMusic = row.music;
    openMenu();
    EXPECT_EQ(soundImage->color(), row.sounds ? ButtonSounds::kOn : ButtonSounds::kOff);
    EXPECT_EQ(musicImage->color(), row.music ? ButtonSounds::kOn : ButtonSounds::kOff);
  }
}

TEST_F(Toggles, TogglesStartFromTheSwitchesAsTheyStandAndWorkWithoutAPicture) {
  openMenu();
  sound->decidePlaySound();
  music->decideplayMusic();
  // Back in the menu after a battle: both start gray, and the music stays off.
  openMenu();
  EXPECT_EQ(soundImage->color(), ButtonSounds::kOff);
  EXPECT_EQ(musicImage->color(), ButtonSounds::kOff);
  // The fresh catalogue finds the music switch off and so skips its opening music.
  EXPECT_EQ(playing(), std::vector<int>{});

  // Both switches are still off here, so one call each turns them on again. With no Image on
  // either object the recolouring has to be skipped, and the last check of the test expects no log
  // line from it.
  openMenu(false);
  sound->decidePlaySound();
  music->decideplayMusic();
  EXPECT_TRUE(SoundSetup::playSounds);
  EXPECT_TRUE(SoundSetup::playMusic);
  EXPECT_EQ(playing(), std::vector<int>{kMusic});

  // Any other name keeps its colour.
  auto& other = eng::activeScene().createObject("btnOther");
  auto* image = other.addComponent<eng::ui::Image>();
  image->setColor(eng::Color(0.2f, 0.3f, 0.4f, 1));
  other.addComponent<ButtonSounds>();
  // Lets the component start, the moment at which a btnSound or btnMusic would be recoloured.
  engine.frame(0.02);
  EXPECT_EQ(image->color(), eng::Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
