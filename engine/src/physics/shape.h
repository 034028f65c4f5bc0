#pragma once
// Where a collider's box sits on the body that carries it.
#include "eng/physics.h"

namespace eng {

class GameObject;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

namespace detail {

struct BoxShape {
  Vec2 center;    // in the body's frame, world units
  Vec2 halfSize;  // world units
  float angle;    // degrees, relative to the body
};

// The Rigidbody2D on the object or on its nearest ancestor that has one.
Rigidbody2D* carrierOf(GameObject& o);

// The collider's box in the frame of `carrier`'s object, or of its own object without one.
BoxShape shapeOf(const BoxCollider2D& collider, Rigidbody2D* carrier);

// Equal up to rounding, so that re-deriving the box of a turning body does not rebuild it.
bool sameShape(const BoxShape& a, const BoxShape& b);

}  // namespace detail
}  // namespace eng
