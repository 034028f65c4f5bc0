/*
 * Holds what a button's click sets off and picks its tint. A click runs the plain listeners first,
 * then sends the named messages; a listener that throws is logged and the next one still runs.
 * Pointer presses are counted separately, for the tint.
 */
#include <exception>

#include "eng/game_object.h"
#include "eng/log.h"
#include "eng/ui.h"

namespace eng::ui {

void Button::onClickSend(GameObject* target, std::string method) {
  sends_.push_back({Ref<GameObject>(target), std::move(method)});
}

std::vector<std::pair<GameObject*, std::string>> Button::namedCalls() const {
  std::vector<std::pair<GameObject*, std::string>> out;
  for (const auto& s : sends_) out.emplace_back(s.target.get(), s.method);
  return out;
}

void Button::removeAllListeners() {
  listeners_.clear();
  sends_.clear();
}

void Button::click() {
  // Listeners may add or remove listeners; this click runs the ones it started with.
  auto listeners = listeners_;
  auto sends = sends_;
  for (auto& fn : listeners) {
    try {
      if (fn) fn();
    } catch (const std::exception& e) {
      logError("Button '" + gameObject().name() + "' click listener failed: " + e.what());
    } catch (...) {
      logError("Button '" + gameObject().name() + "' click listener failed");
    }
  }
  for (auto& s : sends) {
    // Looked up only now, since a listener or an earlier message may have destroyed the target.
    GameObject* target = s.target.get();
    if (!target) {
      logError("Button '" + gameObject().name() + "': the target of '" + s.method + "' is gone");
      continue;
    }
    if (!target->sendMessage(s.method))
      logError("Button '" + gameObject().name() + "': no behaviour on '" + target->name() +
               "' has the method '" + s.method + "'");
  }
}

Color Button::currentTint() const {
  if (!interactable_) return disabledColor;
  if (pressCount_ > 0) return pressedColor;
  return normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
  ++pressCount_;
}
void Button::onPointerUp(const PointerEvent&) {
  // A release without a press leaves the count at zero. With two fingers down, lifting one takes
  // it from 2 to 1, so the pressed tint stays.
  if (pressCount_ > 0) --pressCount_;
}

}  // namespace eng::ui
