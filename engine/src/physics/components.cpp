/*
 * Validates and stores the settings of rigid bodies and box colliders, and ties both to the scene
 * and the physics backend. Nothing here calls Box2D: setters change the component and mark it with
 * touchSettings, and the physics system picks the change up at its next step. Attaching enlists a
 * component in the scene; detaching or destroying it hands its backend objects back through link_.
 */
#include <cmath>
#include <string>

#include "access.h"
#include "eng/game_object.h"
#include "eng/log.h"
#include "eng/scene.h"

namespace eng {

namespace {
// Settings that Box2D would assert on are refused here with a line in the log.
bool acceptable(float v, float lowest, const char* what) {
  // Infinities and NaN fail the first test; the limit is inclusive, so drag may be 0 while mass
  // must be at least 1e-6.
  if (std::isfinite(v) && v >= lowest) return true;
  logError(std::string("Rigidbody2D: ignored ") + what + " " + std::to_string(v));
  return false;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (link_.backend) link_.backend->releaseBody(*this);
}

void Rigidbody2D::setBodyType(BodyType t) {
  if (t == type_) return;
  type_ = t;
  touchSettings();
}

void Rigidbody2D::setGravityScale(float s) {
  if (!acceptable(s, -1e6f, "gravity scale")) return;
  gravityScale_ = s;
  touchSettings();
}

void Rigidbody2D::setConstraints(unsigned flags) {
  // Bits outside FreezeAll are discarded.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  touchSettings();
}

void Rigidbody2D::setMass(float kg) {
  if (!acceptable(kg, 1e-6f, "mass")) return;
  mass_ = kg;
  touchSettings();
}

void Rigidbody2D::setDrag(float d) {
  if (!acceptable(d, 0, "drag")) return;
  drag_ = d;
  touchSettings();
}

void Rigidbody2D::setAngularDrag(float d) {
  if (!acceptable(d, 0, "angular drag")) return;
  angularDrag_ = d;
  touchSettings();
}

Vec2 Rigidbody2D::position() const {
  return transform().position().xy();
}
float Rigidbody2D::rotation() const {
  return transform().rotation();
}

void Rigidbody2D::onAttached(Scene& s) {
  s.enlist(this);
}

void Rigidbody2D::onDetached(Scene& s) {
  s.delist(this);
  // Also needed when the component lives on, or its body would stay in the world.
  if (link_.backend) link_.backend->releaseBody(*this);
}

BoxCollider2D::~BoxCollider2D() {
  if (link_.backend) link_.backend->releaseCollider(*this);
}

void BoxCollider2D::setSize(Vec2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x < 0 || s.y < 0) {
    logError("BoxCollider2D: ignored size " + std::to_string(s.x) + " x " + std::to_string(s.y));
    return;
  }
  size_ = s;
  touchSettings();
}

void BoxCollider2D::setOffset(Vec2 o) {
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) {
    logError("BoxCollider2D: ignored offset that is not a number");
    return;
  }
  offset_ = o;
  touchSettings();
}

void BoxCollider2D::setEnabled(bool on) {
  // No touchSettings is needed, as the physics system asks enabled() at each step.
  enabled_ = on;
}

void BoxCollider2D::setTrigger(bool on) {
  if (on == trigger_) return;
  trigger_ = on;
  touchSettings();
}

void BoxCollider2D::onAttached(Scene& s) {
  s.enlist(this);
}

void BoxCollider2D::onDetached(Scene& s) {
  s.delist(this);
  if (link_.backend) link_.backend->releaseCollider(*this);
}

}  // namespace eng
