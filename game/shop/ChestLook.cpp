#include "game/shop/ChestLook.h"

#include <cmath>
#include <stdexcept>

#include "eng/time.h"
#include "game/shop/ChestClass.h"

namespace {
constexpr eng::Color kLockedTint{0.55f, 0.55f, 0.6f, 1};
}

void ChestLook::start() {
  button = getComponent<eng::ui::Button>();
  image = getComponent<eng::ui::Image>();
  if (!button || !image)
    throw std::runtime_error("The chest's picture needs a button and an image");
  showState();
}

void ChestLook::update() {
  if (!opening_) showState();
}

void ChestLook::showState() {
  const bool ready = button->interactable();
  image->setSprite(closedSprite);
  image->setColor(ready ? eng::Color::white() : kLockedTint);
  if (lockBadge) lockBadge->setActive(!ready);
}

void ChestLook::PlayOpening() {
  if (!button || button->interactable() || opening_) return;
  // A tap refused because the chest was opened elsewhere locks the button without a reward.
  if (auto* chest = getComponent<ChestClass>(); chest && !chest->lastTapGaveReward()) return;
  stopAllRoutines();
  startRoutine(openRoutine());
}

eng::Routine ChestLook::openRoutine() {
  opening_ = true;
  image->setSprite(openSprite);
  image->setColor(eng::Color::white());
  if (lockBadge) lockBadge->setActive(false);
  // A hop that settles: up fast, a small overshoot, back to rest. Real time, so a paused menu
  // still finishes it.
  for (float t = 0; t < kOpeningSeconds; t += eng::Time::unscaledDeltaTime()) {
    float k = t / kOpeningSeconds;
    float grow = 1 + 0.25f * std::sin(k * 3.14159265f) * (1 - k);
    transform().setLocalScale({grow, grow, 1});
    co_await eng::NextFrame{};
  }
  transform().setLocalScale({1, 1, 1});
  opening_ = false;
  showState();
}

bool ChestLook::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"PlayOpening", &ChestLook::PlayOpening}});
}
