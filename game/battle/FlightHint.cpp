/*
 * Two activities share the hint: update() picks the words and swings the arrows each frame, while
 * the routine Show() adds up steering time, stores the preference, fades everything and switches
 * the object off. start() must first record the plate's opacity and the arrows' resting places,
 * since both are later computed from those values.
 */
#include "game/battle/FlightHint.h"

#include <cmath>

#include "eng/engine.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "game/replay/PlaneControls.h"
#include "game/replay/RunDirector.h"

namespace {

constexpr float kFadeSeconds = 0.4f;
// The arrow swings toward the stick and back: reference pixels and seconds per swing.
constexpr float kBobPixels = 22;
constexpr float kBobSeconds = 0.9f;

}  // namespace

const char* FlightHint::textFor(eng::InputDevice device) {
  switch (device) {
    case eng::InputDevice::Keyboard:
      return kKeysText;
    case eng::InputDevice::Gamepad:
      return kPadText;
    case eng::InputDevice::Pointer:
      break;
  }
  return kText;
}

void FlightHint::start() {
  auto& prefs = eng::storage::Preferences::shared();
  if (prefs.getInt(kShownKey, 0) != 0 || RunDirector::watching()) {
    gameObject().setActive(false);
    return;
  }
  stick_ = eng::findObjectOfType<eng::ui::Joystick>();
  if (plate) plateAlpha_ = plate->color().a;
  for (const auto& p : pointers) {
    auto* rt = p ? p->gameObject().getComponent<eng::ui::RectTransform>() : nullptr;
    // Missing arrows get an entry too, so that both lists keep the same indexes.
    pointerRest_.push_back(rt ? rt->anchoredPosition : eng::Vec2{});
  }
  startRoutine(Show());
}

// The words follow the device in the player's hands, and the arrows show only to a thumb.
void FlightHint::update() {
  const eng::InputDevice device = eng::Input::lastDevice();
  if (label) label->setText(textFor(device));
  // Unscaled time keeps the arrows moving when game time is slowed or stopped.
  bob_ = std::fmod(bob_ + eng::Time::unscaledDeltaTime(), kBobSeconds);
  // At 0 s the swing is 0, at 0.225 s it is 0.5, at 0.45 s it peaks at 1, then it falls back.
  const float swing = 1 - std::fabs(2 * bob_ / kBobSeconds - 1);  // 0 -> 1 -> 0
  for (size_t i = 0; i < pointers.size() && i < pointerRest_.size(); ++i) {
    if (!pointers[i]) continue;
    eng::GameObject& arrow = pointers[i]->gameObject();
    arrow.setActive(device == eng::InputDevice::Pointer);
    if (auto* rt = arrow.getComponent<eng::ui::RectTransform>())
      rt->anchoredPosition = {pointerRest_[i].x, pointerRest_[i].y - kBobPixels * swing};
  }
}

bool FlightHint::steering() {
  // A press alone does not count; the on-screen stick must also be off centre.
  const PlaneInput in = PlaneControls::current(stick_.get());
  return in.left || in.right || in.pad || (in.press && in.stick != 0);
}

eng::Routine FlightHint::Show() {
  while (steered_ < kSteerSeconds) {
    // Only steering frames add time and pauses do not reset it, so several short bursts can reach
    // the limit together.
    if (steering()) steered_ += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  auto& prefs = eng::storage::Preferences::shared();
  // Stored before the fade, so leaving the battle during it does not bring the hint back.
  prefs.setInt(kShownKey, 1);
  prefs.save();
  for (float t = 0; t < kFadeSeconds; t += eng::Time::deltaTime()) {
    setOpacity(1 - t / kFadeSeconds);
    co_await eng::NextFrame{};
  }
  gameObject().setActive(false);
}

void FlightHint::setOpacity(float share) {
  if (plate) {
    eng::Color c = plate->color();
    // Scaled from the recorded opacity, not the current one, which would shrink faster each frame:
    // a plate at 0.6 is at 0.3 halfway.
    c.a = plateAlpha_ * share;
    plate->setColor(c);
  }
  std::vector<eng::ui::Text*> words{label.get()};
  for (const auto& p : pointers) words.push_back(p.get());
  for (eng::ui::Text* t : words) {
    if (!t) continue;
    eng::Color c = t->color();
    c.a = share;
    t->setColor(c);
    c = t->outlineColor;
    c.a = 0.9f * share;
    t->outlineColor = c;
  }
}
