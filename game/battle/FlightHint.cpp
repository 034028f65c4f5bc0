/*
 * Shows the hint once, then fades it. start hides the object if the preference is set, otherwise
 * stores it and runs Show, which waits for steering or the time limit, then lowers the opacity
 * frame by frame and deactivates the object.
 */
#include "game/battle/FlightHint.h"

#include "eng/input.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "game/battle/firingButton.h"

namespace {

constexpr float kFadeSeconds = 0.4f;

bool playerSteers() {
  return firingButton::joystickPress || eng::Input::getKey(eng::Key::Left) ||
         eng::Input::getKey(eng::Key::Right);
}

}  // namespace

void FlightHint::start() {
  auto& prefs = eng::storage::Preferences::shared();
  if (prefs.getInt(kShownKey, 0) != 0) {
    gameObject().setActive(false);
    return;
  }
  // Written now: a player who leaves during the hint has read it.
  prefs.setInt(kShownKey, 1);
  prefs.save();
  // Saved before the fade overwrites it, so each frame scales the original: 0.6 at share 0.5 gives
  // 0.3, not a shrinking product.
  if (plate) plateAlpha_ = plate->color().a;
  startRoutine(Show());
}

eng::Routine FlightHint::Show() {
  for (float t = 0; t < seconds && !playerSteers(); t += eng::Time::deltaTime())
    co_await eng::NextFrame{};
  for (float t = 0; t < kFadeSeconds; t += eng::Time::deltaTime()) {
    setOpacity(1 - t / kFadeSeconds);
    co_await eng::NextFrame{};
  }
  gameObject().setActive(false);
}

void FlightHint::setOpacity(float share) {
  if (plate) {
    eng::Color c = plate->color();
    c.a = plateAlpha_ * share;
    plate->setColor(c);
  }
  if (label) {
    eng::Color c = label->color();
    c.a = share;
    label->setColor(c);
    c = label->outlineColor;
    c.a = 0.9f * share;
    label->outlineColor = c;
  }
}
