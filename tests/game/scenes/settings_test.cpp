// The player's settings: what they read before the player sets them, how they are kept in the
// preference store, and the menu's settings panel played by finger; and the menu's jet, which
// wears the chosen model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/device.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/render.h"
#include "eng/storage/folders.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/content/SettingsPanel.h"
#include "game/progress/save_fixture.h"
#include "game/scenes/GameSettings.h"
#include "game/scenes/SceneBackground.h"

namespace {

using Setting = GameSettings::Setting;

// This program's private data folder, chosen before anything reads the preferences.
const std::string& kFolder = save_test::dataFolder();

// Deleting the keys is not the same as storing 0: a missing key lets the default or the system's
// preference show through, while a 0 is a choice made by the player.
void forgetSettings() {
  auto& prefs = eng::storage::Preferences::shared();
  for (auto key : {GameSettings::kVibrationKey, GameSettings::kReducedMotionKey,
                   GameSettings::kFullscreenKey})
    prefs.deleteKey(key);
}

// What a later run reads: the file as it is on disk.
int stored(std::string_view key) {
  // A separate store is opened on the file, so a value that was only changed in the shared store's
  // memory does not pass. A missing key gives -1, which cannot be mistaken for a stored 0.
  return eng::storage::Preferences(eng::storage::dataDirectory() + "/prefs.txt").getInt(key, -1);
}

struct Settings : ::testing::Test {
  Settings() {
    forgetSettings();
    eng::Device::setPrefersReducedMotion(false);
    eng::Device::setVibrationAllowed(true);
  }
  // The preferences and the device state belong to the whole process, so they are put back for the
  // tests that run afterwards.
  ~Settings() override {
    forgetSettings();
    eng::Device::setPrefersReducedMotion(false);
    eng::Device::setVibrationAllowed(true);
    // The tests install a switch that refers to a vector local to their body. It is replaced by an
    // empty one here so that nothing calls it once that vector is gone.
    eng::Device::setFullscreenSwitch({});
  }
};

TEST_F(Settings, UnsetTheyStartFromTheDeviceAndOnceSetTheyAreKept) {
  // Only reduced motion may differ between the two rounds. Vibration starts on and full screen off
  // whatever the system prefers.
  for (bool systemReduces : {false, true}) {
    forgetSettings();
    eng::Device::setPrefersReducedMotion(systemReduces);
    EXPECT_TRUE(GameSettings::vibration());
    EXPECT_EQ(GameSettings::reducedMotion(), systemReduces) << "follows the system until set";
    EXPECT_FALSE(GameSettings::get(Setting::Fullscreen));
  }
  // The loop's last round left the system asking for reduced motion, so a false reading can only
  // come from the stored choice.
  GameSettings::set(Setting::ReducedMotion, false);
  EXPECT_FALSE(GameSettings::reducedMotion()) << "the player's choice wins over the system's";
  EXPECT_EQ(stored(GameSettings::kReducedMotionKey), 0);

  GameSettings::set(Setting::Vibration, false);
  EXPECT_EQ(stored(GameSettings::kVibrationKey), 0);
  // Setting the value also has to reach the device, without a call to apply.
  EXPECT_FALSE(eng::Device::vibrationAllowed());
  // The counter is compared with its earlier value because it need not start at zero.
  const int buzzes = eng::Device::vibrationCount();
  eng::Device::vibrate();
  EXPECT_EQ(eng::Device::vibrationCount(), buzzes) << "no vibration once turned off";

  // A value edited by hand into something else reads as not set.
  auto& prefs = eng::storage::Preferences::shared();
  prefs.setInt(GameSettings::kVibrationKey, 7);
  EXPECT_TRUE(GameSettings::vibration());
  // Text under a key that should hold a number falls back to the default, which is on, whatever
  // the text says.
  prefs.setString(GameSettings::kVibrationKey, "off");
  EXPECT_TRUE(GameSettings::vibration());
}

TEST_F(Settings, AStoredFullScreenIsAppliedAtStartAndSwitchedAtOnce) {
  std::vector<bool> asked;
  eng::Device::setFullscreenSwitch([&](bool on) { asked.push_back(on); });
  // With nothing stored the switch is not called at all, not even with false.
  GameSettings::apply();
  EXPECT_TRUE(asked.empty()) << "a window keeps its size unless full screen was chosen";
  GameSettings::set(Setting::Fullscreen, true);
  GameSettings::apply();
  // Two calls are expected: one from set, which switches at once, and one from apply, which reads
  // the stored value back.
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
  EXPECT_EQ(stored(GameSettings::kFullscreenKey), 1);
}

// The base fixture clears the settings before the engine and the menu are set up, so the first
// menu a test opens shows the defaults.
struct MenuByFinger : Settings {
  eng::Engine engine{eng::EngineConfig{3, 0}};
  eng::LogCapture logs;
  std::shared_ptr<eng::ui::UISystem> ui = std::make_shared<eng::ui::UISystem>();

  MenuByFinger() {
    eng::setLogToStderr(false);
    battle_test::resetSharedState();
    SceneBackground::backgroundIndex = 0;
    eng::Time::setTimeScale(1);
    eng::Screen::setSize(540, 960);
    engine.addSystem(std::make_shared<eng::NullRenderSystem>());
    engine.addSystem(ui);
    content::registerScenes(engine);
  }
  // Kept out of the constructor so that a test can install a full screen switch before the menu is
  // built, and can open the menu a second time to see what was kept.
  void openMenu() {
    engine.loadSceneNow(content::kMenuScene);
    engine.frame(1.0 / 60);
  }
  eng::GameObject& named(const char* name) {
    eng::GameObject* o = eng::find(name);
    if (!o) throw std::runtime_error(std::string("no object named ") + name);
    return *o;
  }
  eng::Vec2 centre(const char* name) {
    return named(name).getComponent<eng::ui::RectTransform>()->screenRect().center();
  }
  eng::GameObject* under(eng::Vec2 at) { return ui->hitTest(engine.scene(), at); }
  void tap(eng::Vec2 at) {
    eng::Input::pointerDown(7, at);
    engine.frame(1.0 / 60);
    eng::Input::pointerUp(7, at);
    engine.frame(1.0 / 60);
  }
  void tap(const char* name) { tap(centre(name)); }
  std::string state(const char* name) {
    return named(name).getComponent<eng::ui::Text>()->text();
  }
  // Climbs from the object to the root looking for the panel's name, so a label or button anywhere
  // inside the panel counts. A null object does not.
  bool onPanel(eng::GameObject* o) {
    for (; o; o = o->parent())
      if (o->name() == content::kSettingsPanel) return true;
    return false;
  }
};

TEST_F(MenuByFinger, TheGearOpensAPanelOverTheMenuWhoseSwitchesAreKeptForTheNextVisit) {
  openMenu();
  // Both points are taken while the menu is uncovered and are probed again after the panel has
  // opened over them.
  const eng::Vec2 play = centre("btnPlay");
  const eng::Vec2 gear = centre("btnSettings");
  tap(gear);
  ASSERT_NE(eng::find(content::kSettingsPanel), nullptr);
  for (eng::Vec2 at : {play, gear, centre("btnScores"), centre("btnMusic")})
    EXPECT_TRUE(onPanel(under(at))) << "a menu button is still tappable at " << at.x << "," << at.y;
  // This test installs no full screen switch, and the panel then leaves its button out altogether.
  EXPECT_EQ(eng::find("btnFullscreen"), nullptr) << "no switch for a window that cannot fill the screen";

  EXPECT_EQ(state("txtVibrationState"), "On");
  EXPECT_EQ(state("txtMotionState"), "Off");
  tap("btnVibration");
  tap("btnMotion");
  EXPECT_EQ(state("txtVibrationState"), "Off");
  EXPECT_EQ(state("txtMotionState"), "On");
  tap("btnCloseSettings");
  EXPECT_EQ(eng::find(content::kSettingsPanel), nullptr);

  // Loading the menu again builds new objects, so the states shown below must come from the kept
  // settings and not from the old panel's texts.
  openMenu();
  tap("btnSettings");
  EXPECT_EQ(state("txtVibrationState"), "Off");
  EXPECT_EQ(state("txtMotionState"), "On");
  EXPECT_EQ(stored(GameSettings::kVibrationKey), 0);
  EXPECT_EQ(stored(GameSettings::kReducedMotionKey), 1);
}

TEST_F(MenuByFinger, AWindowThatCanFillTheScreenGetsItsSwitch) {
  std::vector<bool> asked;
  // Installed before the menu opens, so the panel finds a switch when it is built.
  eng::Device::setFullscreenSwitch([&](bool on) { asked.push_back(on); });
  openMenu();
  tap("btnSettings");
  EXPECT_EQ(state("txtFullscreenState"), "Off");
  tap("btnFullscreen");
  tap("btnFullscreen");
  // Each tap asks for the opposite of the current state, so two taps give true and then false, and
  // the label is back at "Off".
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  EXPECT_EQ(state("txtFullscreenState"), "Off");
}

TEST_F(MenuByFinger, TheJetOverTheTitleAndThePlanesButtonWearTheChosenModel) {
  openMenu();
  auto picture = [&](eng::GameObject& o) { return o.getComponent<eng::ui::Image>()->sprite(); };
  // The references are taken before the choice and read again after it, so the jet and the
  // button's icon must change their picture in place, without the menu being loaded again.
  eng::GameObject& jet = named("imgMenuPlane");
  eng::GameObject& button = *named("btnPlanes").child("icon");
  EXPECT_EQ(picture(jet), content::sprite("plane0"));
  tap("btnPlanes");
  // The choice starts at plane0, so three steps forward end at plane3.
  for (int i = 0; i < 3; ++i) tap("btnPlaneAdelante");
  tap("btnClosePlanes");
  EXPECT_EQ(picture(jet), content::sprite("plane3"));
  EXPECT_EQ(picture(button), content::sprite("plane3"));
}

}  // namespace
