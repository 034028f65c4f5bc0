#include <algorithm>
#include <cmath>

#include "eng/game_object.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {

namespace {

// v kept within [low, high]; the middle of the two when they cross (an area smaller than the ring).
float keepWithin(float v, float low, float high) {
  if (low > high) return (low + high) / 2;
  return std::clamp(v, low, high);
}

}  // namespace

GameObject& Joystick::stick() {
  return ring ? *ring : gameObject();
}

void Joystick::onPointerDown(const PointerEvent& e) {
  if (holding_) return;  // a second finger does not take the stick over
  holding_ = true;
  pointer_ = e.pointerId;
  if (ring) placeRing(e.position);
  follow(e.position);
}

void Joystick::onPointerDrag(const PointerEvent& e) {
  if (holding_ && e.pointerId == pointer_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
  if (holding_ && e.pointerId == pointer_) release();
}

// Moves the ring so that its centre is under the finger, kept wholly inside the area: a finger
// at the area's edge still has the ring's full reach toward the middle.
void Joystick::placeRing(Vec2 screenPos) {
  auto* rt = ring->getComponent<RectTransform>();
  const GameObject* parent = ring->parent();
  if (!rt || !parent) return;
  const Vec2 viewSize = detail::currentViewSize();
  detail::Frame area, ringFrame, parentFrame;
  detail::View v;
  if (!detail::frameOf(gameObject(), viewSize, area, v) ||
      !detail::frameOf(*ring, viewSize, ringFrame, v) ||
      !detail::frameOf(*parent, viewSize, parentFrame, v))
    return;
  const Rect a = v.toScreen(detail::canvasRect(area));
  const Rect r = v.toScreen(detail::canvasRect(ringFrame));
  const Vec2 centre{keepWithin(screenPos.x, a.x + r.w / 2, a.x + a.w - r.w / 2),
                    keepWithin(screenPos.y, a.y + r.h / 2, a.y + a.h - r.h / 2)};
  // Screen pixels per unit of the ring's anchored position, which lives in its parent's frame.
  const Vec2 k{v.scale * parentFrame.toCanvas.scale.x, v.scale * parentFrame.toCanvas.scale.y};
  if (!(k.x > 0) || !(k.y > 0)) return;
  if (!ringMoved_) {
    ringRest_ = rt->anchoredPosition;
    ringMoved_ = true;
  }
  const Vec2 now = r.center();
  // Screen y grows downward; reference y grows upward.
  rt->anchoredPosition = rt->anchoredPosition + Vec2{(centre.x - now.x) / k.x, (now.y - centre.y) / k.y};
}

void Joystick::follow(Vec2 screenPos) {
  GameObject& base = stick();
  detail::Frame f;
  detail::View v;
  if (!detail::frameOf(base, detail::currentViewSize(), f, v)) return;
  Rect r = v.toScreen(detail::canvasRect(f));
  float range = handleRange > 0 ? handleRange : 1;
  Vec2 reach{r.w / 2 * range, r.h / 2 * range};
  if (!(reach.x > 0) || !(reach.y > 0)) return;
  Vec2 c = r.center();
  // Screen y grows downward; the stick's y grows upward.
  Vec2 in{(screenPos.x - c.x) / reach.x, (c.y - screenPos.y) / reach.y};
  float m = in.length();
  if (m <= deadZone)
    in = {0, 0};
  else if (m > 1)
    in = in / m;
  value_ = in;
  if (auto* handle = base.child("Handle")) {
    if (auto* rt = handle->getComponent<RectTransform>())
      rt->anchoredPosition = {in.x * f.local.w / 2 * range, in.y * f.local.h / 2 * range};
  }
}

void Joystick::release() {
  holding_ = false;
  value_ = {0, 0};
  GameObject& base = stick();
  if (auto* handle = base.child("Handle")) {
    if (auto* rt = handle->getComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
  }
  if (ringMoved_) {
    ringMoved_ = false;
    if (auto* rt = ring ? ring->getComponent<RectTransform>() : nullptr) rt->anchoredPosition = ringRest_;
  }
}

}  // namespace eng::ui
