#include "game/battle/HitMoment.h"

#include <algorithm>
#include <iterator>

#include "eng/device.h"
#include "eng/render.h"
#include "eng/time.h"
#include "game/scenes/GameSettings.h"

namespace {

// The jolt, in world units, one entry per step: a fixed table rather than a wave function, so
// the picture is the same in every build.
constexpr float kShake[] = {0.13f, -0.1f, 0.08f, -0.06f, 0.04f, -0.02f, 0.01f, 0};
constexpr float kShakeStep = HitMoment::kSeconds / float(std::size(kShake));
constexpr float kFlashAlpha = 0.38f;

}  // namespace

void HitMoment::play(bool lastHit) {
  elapsed_ = 0;
  shakes_ = !GameSettings::reducedMotion();
  if (!lastHit) eng::Device::vibrate(kVibrationMs);
  if (flash) flash->gameObject().setActive(true);
  show();
}

void HitMoment::update() {
  if (elapsed_ < 0) return;
  elapsed_ += eng::Time::deltaTime();
  show();
}

void HitMoment::show() {
  if (elapsed_ >= kSeconds) {
    elapsed_ = -1;
    setShake(0);
    if (flash) flash->gameObject().setActive(false);
    return;
  }
  if (flash) {
    eng::Color c = flash->color();
    c.a = kFlashAlpha * (1 - elapsed_ / kSeconds);
    flash->setColor(c);
  }
  if (shakes_) {
    const auto step = std::min(size_t(elapsed_ / kShakeStep), std::size(kShake) - 1);
    setShake(kShake[step]);
  }
}

void HitMoment::setShake(float y) {
  if (auto* camera = getComponent<eng::Camera>()) camera->setDrawOffset({0, y});
}
