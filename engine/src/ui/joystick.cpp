/*
 * Turns one pointer's position over the stick into a value of length 1 at most, and moves the
 * child named "Handle" to match. The pointer that goes down first owns the stick until it lifts;
 * the others are ignored. Letting go returns value and handle to the middle.
 */
#include <cmath>

#include "eng/game_object.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {

void Joystick::onPointerDown(const PointerEvent& e) {
  if (holding_) return;  // a second finger does not take the stick over
  holding_ = true;
  pointer_ = e.pointerId;
  follow(e.position);
}

void Joystick::onPointerDrag(const PointerEvent& e) {
  if (holding_ && e.pointerId == pointer_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
  if (holding_ && e.pointerId == pointer_) release();
}

void Joystick::follow(Vec2 screenPos) {
  detail::Frame f;
  detail::View v;
  if (!detail::frameOf(gameObject(), detail::currentViewSize(), f, v)) return;
  Rect r = v.toScreen(detail::canvasRect(f));
  float range = handleRange > 0 ? handleRange : 1;
  Vec2 reach{r.w / 2 * range, r.h / 2 * range};
  if (!(reach.x > 0) || !(reach.y > 0)) return;
  Vec2 c = r.center();
  // Screen y grows downward; the stick's y grows upward.
  Vec2 in{(screenPos.x - c.x) / reach.x, (c.y - screenPos.y) / reach.y};
  float m = in.length();
  // Past the dead zone the length is kept as it is, up to 1. With a reach of 100 pixels, a touch
  // 50 to the right gives 0.5 and one 150 to the right is cut to 1.
  if (m <= deadZone)
    in = {0, 0};
  else if (m > 1)
    in = in / m;
  value_ = in;
  if (auto* handle = gameObject().child("Handle")) {
    // The offset uses the unscaled local size, not the screen reach above, because the canvas
    // mapping scales the handle again when it is laid out.
    if (auto* rt = handle->getComponent<RectTransform>())
      rt->anchoredPosition = {in.x * f.local.w / 2 * range, in.y * f.local.h / 2 * range};
  }
}

void Joystick::release() {
  holding_ = false;
  value_ = {0, 0};
  if (auto* handle = gameObject().child("Handle")) {
    if (auto* rt = handle->getComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
  }
}

}  // namespace eng::ui
