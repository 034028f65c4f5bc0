/*
 * Derives a collider's box from its transform in two ways: by scaling alone when it sits on its
 * carrier's own object, or through world space when the carrier is another object.
 */
#include "shape.h"

#include <cmath>

#include "eng/game_object.h"

namespace eng::detail {

namespace {
// Box2D refuses boxes without area; an object scaled to nothing keeps a speck of a box.
constexpr float kMinHalfSize = 0.005f;

float half(float size, float scale) {
  float h = std::fabs(size * scale) * 0.5f;
  // NaN and infinity also fall back to the minimum; a negative scale has already lost its sign.
  return std::isfinite(h) && h > kMinHalfSize ? h : kMinHalfSize;
}

Vec2 rotated(Vec2 v, float degrees) {
  float r = degrees * kDegToRad, c = cosRad(r), s = sinRad(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Rigidbody2D* carrierOf(GameObject& o) {
  for (GameObject* g = &o; g; g = g->parent())
    if (auto* rb = g->getComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

BoxShape shapeOf(const BoxCollider2D& collider, Rigidbody2D* carrier) {
  const Transform& tf = collider.transform();
  Vec3 sc = tf.lossyScale();
  Vec2 size = collider.size(), offset = collider.offset();
  Vec2 halfSize{half(size.x, sc.x), half(size.y, sc.y)};
  if (!carrier || &carrier->gameObject() == &collider.gameObject())
    return {{offset.x * sc.x, offset.y * sc.y}, halfSize, 0};
  const Transform& bt = carrier->transform();
  Vec2 world = tf.transformPoint(Vec3(offset)).xy();
  // Undoes the body's turn but not its scale, so lengths stay in world units: body at (2, 0)
  // turned 90, point (2, 3) gives (3, 0).
  Vec2 local = rotated(world - bt.position().xy(), -bt.rotation());
  return {local, halfSize, tf.rotation() - bt.rotation()};
}

bool sameShape(const BoxShape& a, const BoxShape& b) {
  // Tolerances are absolute, and angles aren't wrapped: 0 and 360 count as different.
  constexpr float eps = 1e-4f;
  auto near = [](float x, float y, float e) { return std::fabs(x - y) <= e; };
  return near(a.center.x, b.center.x, eps) && near(a.center.y, b.center.y, eps) &&
         near(a.halfSize.x, b.halfSize.x, eps) && near(a.halfSize.y, b.halfSize.y, eps) &&
         near(a.angle, b.angle, 1e-3f);
}

}  // namespace eng::detail
