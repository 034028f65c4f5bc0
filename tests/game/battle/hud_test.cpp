// What the battle tells the player around the plane: the lives row, the hit moment (the red
// flush, the jolt that reduced motion leaves out, the buzz) and the first battle's hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/device.h"
#include "eng/input.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle/FlightHint.h"
#include "game/battle/HitMoment.h"
#include "game/battle/LivesDisplay.h"
#include "game/battle/plane_fixture.h"
#include "game/scenes/GameSettings.h"
#include "support/private_folders.h"

namespace {

using namespace battle_test;

test_support::PrivateFolders folders;

struct Hud : PlaneWorld {
  LivesDisplay* lives = nullptr;
  HitMoment* moment = nullptr;
  eng::ui::Image* flash = nullptr;
  eng::Camera* view = nullptr;
  // Two separate sprites of the same size: row() tells a full heart from an empty one by comparing
  // with this one.
  eng::SpritePtr full = makeSprite(0.5f, 0.5f);
  eng::SpritePtr empty = makeSprite(0.5f, 0.5f);

  Hud() {
    auto& prefs = eng::storage::Preferences::shared();
    // Stored choices can outlast a test, so both are removed and the device flags set to known
    // values before anything in the battle can read them.
    for (auto key : {GameSettings::kVibrationKey, GameSettings::kReducedMotionKey})
      prefs.deleteKey(key);
    eng::Device::setVibrationAllowed(true);
    eng::Device::setPrefersReducedMotion(false);
    loadPlane();
    auto& canvas = *eng::activeScene().find("Canvas");
    auto& row = canvas.createChild("imgLives");
    lives = row.addComponent<LivesDisplay>();
    lives->fullHeart = full;
    lives->emptyHeart = empty;
    for (int i = 0; i < 6; ++i)
      lives->hearts.push_back(row.createChild("heart").addComponent<eng::ui::Image>());
    lives->extra = row.createChild("txtLivesMore").addComponent<eng::ui::Text>();
    auto& tint = canvas.createChild("imgHitFlash");
    flash = tint.addComponent<eng::ui::Image>();
    // The tint starts hidden, so finding it active later shows that a hit brought it up.
    tint.setActive(false);
    moment = camera->addComponent<HitMoment>();
    moment->flash = flash;
    view = camera->getComponent<eng::Camera>();
    // The row and the hit moment are added to a scene that is already running. Their fields are
    // all filled in before this frame lets them start.
    engine.frame(0.02);
  }
  // The device flags are shared by the whole program, so they are put back for whatever test runs
  // next.
  ~Hud() override {
    eng::Device::setVibrationAllowed(true);
    eng::Device::setPrefersReducedMotion(false);
  }

  // The row as a player reads it: 'f' a full heart, 'e' an empty one, '.' a hidden slot.
  std::string row() const {
    std::string out;
    // A hidden slot is recognised first, so it reads '.' whichever sprite it still holds.
    for (auto& h : lives->hearts)
      out += !h->gameObject().activeSelf() ? '.' : h->sprite() == full ? 'f' : 'e';
    return out;
  }
  void hit() {
    touchPlane("Enemy(Clone)", "Enemy");
    engine.frame(0.02);
  }
};

TEST_F(Hud, TheRowShowsTheHitsLeftAndFollowsHitsAndExtraLives) {
  EXPECT_EQ(row(), "ffff..");
  EXPECT_EQ(lives->shown(), 4) << "health 3: three hits absorbed, the fourth ends the run";
  hit();
  EXPECT_EQ(row(), "fffe..");
  touchPlane("power4_pref(Clone)", "tagpower");
  engine.frame(0.02);
  EXPECT_EQ(row(), "ffff..");
  // Four hits take the count from 4 to 0. Spent hearts turn empty instead of hiding, so the row
  // keeps its four slots.
  for (const char* expected : {"fffe..", "ffee..", "feee..", "eeee.."}) {
    hit();
    EXPECT_EQ(row(), expected);
  }
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(lives->shown(), 0) << "the run is over";
  EXPECT_FALSE(lives->extra->gameObject().activeSelf());

  // Beyond the six slots a label counts the rest.
  panel->setActive(false);
  // Health 8 means nine hits left, as health 3 meant four: six fill the slots and the label shows
  // the remaining three.
  player->playerHealth = 8;
  engine.frame(0.02);
  EXPECT_EQ(row(), "ffffff");
  EXPECT_TRUE(lives->extra->gameObject().activeSelf());
  EXPECT_EQ(lives->extra->text(), "+3");
}

TEST_F(Hud, AHitFlushesJoltsAndBuzzesOnceAndTheViewComesBack) {
  const int buzzes = eng::Device::vibrationCount();
  // Taken before the hit, as the reference for the check that the jolt moves only what is drawn
  // and not the conversion from screen to world.
  const eng::Vec3 corner = view->screenToWorldPoint({540, 960, 0});
  hit();
  EXPECT_TRUE(flash->gameObject().activeSelf());
  EXPECT_GT(flash->color().a, 0.2f);
  EXPECT_NE(view->drawOffset().y, 0) << "the view jolts";
  EXPECT_EQ(view->screenToWorldPoint({540, 960, 0}).y, corner.y) << "the bounds stay put";
  EXPECT_EQ(eng::Device::vibrationCount() - buzzes, 1);

  // Paused, the moment waits with the game.
  eng::Time::setTimeScale(0);
  engine.runFor(1, 0.02);
  EXPECT_TRUE(flash->gameObject().activeSelf());
  eng::Time::setTimeScale(1);
  // The extra 0.05 s gives the moment a few frames beyond its length to hide the tint and bring
  // the view back.
  engine.runFor(HitMoment::kSeconds + 0.05, 0.02);
  EXPECT_FALSE(flash->gameObject().activeSelf());
  EXPECT_EQ(view->drawOffset().y, 0);

  // The last hit buzzes once, through the end of the run, not twice.
  player->playerHealth = 0;
  const int before = eng::Device::vibrationCount();
  hit();
  EXPECT_EQ(eng::Device::vibrationCount() - before, 1);
  EXPECT_TRUE(flash->gameObject().activeSelf());
}

TEST_F(Hud, ReducedMotionKeepsTheViewStillAndVibrationOffKeepsTheDeviceQuiet) {
  struct Case {
    bool reduced, vibration;
  };
  // The pairs are chosen so that each effect must follow its own setting: the first case buzzes
  // without a jolt, the second jolts without a buzz.
  for (Case c : {Case{true, true}, Case{false, false}}) {
    GameSettings::set(GameSettings::Setting::ReducedMotion, c.reduced);
    GameSettings::set(GameSettings::Setting::Vibration, c.vibration);
    // Refilled for each case, so that the touch is an ordinary hit and not the end of the run.
    player->playerHealth = 3;
    const int buzzes = eng::Device::vibrationCount();
    bool jolted = false;
    touchPlane("Enemy(Clone)", "Enemy");
    // The offset is back at zero once the jolt is over, so it is sampled after each of the 20
    // frames, 0.4 s in all. Using touchPlane instead of hit() keeps the first frame inside the
    // loop.
    for (int i = 0; i < 20; ++i) {
      engine.frame(0.02);
      jolted = jolted || view->drawOffset().y != 0;
    }
    EXPECT_EQ(jolted, !c.reduced) << "reduced motion " << c.reduced;
    EXPECT_EQ(eng::Device::vibrationCount() - buzzes, c.vibration ? 1 : 0);
  }
}

struct Hint : PlaneWorld {
  FlightHint* hint = nullptr;

  // A battle with the hint on a fresh install, or after one.
  void loadBattle(bool fresh) {
    if (fresh) eng::storage::Preferences::shared().deleteKey(FlightHint::kShownKey);
    loadPlane();
    auto& o = eng::activeScene().find("Canvas")->createChild("panelHint");
    hint = o.addComponent<FlightHint>();
    hint->label = o.createChild("txtHint").addComponent<eng::ui::Text>(FlightHint::kText);
    hint->pointers.push_back(o.createChild("txtHintArrow").addComponent<eng::ui::Text>("v"));
    engine.frame(0.02);
  }
  ~Hint() override { eng::Input::reset(); }
  bool shown() { return eng::activeScene().find("panelHint") != nullptr; }
  // Steers for that long, in frames of 0.02 s, the stick's value changing as a thumb's does.
  void steer(double seconds) {
    holdStick(0.5f);
    engine.runFor(seconds, 0.02);
    releaseStick();
  }
};

TEST_F(Hint, StaysUntilThePlayerHasSteeredForAMomentAndThenNeverAgain) {
  loadBattle(true);
  EXPECT_TRUE(shown());
  engine.runFor(12, 0.1);
  EXPECT_TRUE(shown()) << "gone before the player has steered at all";
  // A finger resting on the stick, or a short slide, is not yet steering.
  holdStick(0);
  engine.runFor(3, 0.02);
  releaseStick();
  steer(0.3);
  engine.frame(0.02);
  EXPECT_TRUE(shown());
  // Paused, steering counts nothing.
  eng::Time::setTimeScale(0);
  steer(2);
  eng::Time::setTimeScale(1);
  EXPECT_TRUE(shown());
  steer(FlightHint::kSteerSeconds);  // with the slide before, a moment of steering in all
  engine.runFor(0.5, 0.02);
  EXPECT_FALSE(shown()) << "still there after the player has steered";

  loadBattle(false);
  EXPECT_FALSE(shown()) << "a later battle has no hint";
}

TEST_F(Hint, SpeaksOfTheDeviceInThePlayersHandsAndPointsOnlyForAThumb) {
  loadBattle(true);
  struct Case {
    eng::InputDevice device;
    const char* text;
    bool arrow;
  };
  for (Case c : {Case{eng::InputDevice::Keyboard, FlightHint::kKeysText, false},
                 Case{eng::InputDevice::Gamepad, FlightHint::kPadText, false},
                 Case{eng::InputDevice::Pointer, FlightHint::kText, true}}) {
    eng::Input::noteDevice(c.device);
    engine.frame(0.02);
    EXPECT_EQ(hint->label->text(), c.text);
    EXPECT_EQ(hint->pointers[0]->gameObject().activeSelf(), c.arrow) << c.text;
  }
  // The arrow keys are steering too.
  eng::Input::noteDevice(eng::InputDevice::Keyboard);
  eng::Input::setKey(eng::Key::Right, true);
  engine.runFor(FlightHint::kSteerSeconds + 0.5, 0.02);
  eng::Input::setKey(eng::Key::Right, false);
  EXPECT_FALSE(shown());
}

}  // namespace
