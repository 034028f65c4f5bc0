/*
 * Converts between local and world space by walking up the parents on each call. Only local values
 * are stored, so a moved parent carries its children with no update. Rotation is in degrees and
 * turns x and y only; z is just scaled and shifted.
 */
#include "eng/transform.h"

#include <cmath>

#include "eng/game_object.h"

namespace eng {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec2 rotated(Vec2 v, float degrees) {
  float r = degrees * kDegToRad;
  float c = cosRad(r), s = sinRad(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Scales, then turns, then shifts. With position (10, 0), rotation 90 and scale 2, local (1, 0)
// becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 p = position();
  float rot = rotation();
  Vec3 sc = lossyScale();
  Vec2 v = rotated({local.x * sc.x, local.y * sc.y}, rot);
  return {p.x + v.x, p.y + v.y, p.z + local.z * sc.z};
}

// Undoes transformPoint in reverse order. An axis with zero scale cannot be undone and gives 0.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = position();
  Vec3 sc = lossyScale();
  Vec2 v = rotated({world.x - p.x, world.y - p.y}, -rotation());
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(v.x, sc.x), safeDiv(v.y, sc.y), safeDiv(world.z - p.z, sc.z)};
}

Vec3 Transform::position() const {
  GameObject* parent = owner_->parent();
  if (!parent) return localPosition_;
  return parent->transform().transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 world) {
  GameObject* parent = owner_->parent();
  localPosition_ = parent ? parent->transform().inverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  GameObject* parent = owner_->parent();
  return parent ? parent->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
  GameObject* parent = owner_->parent();
  localRotation_ = parent ? worldDegrees - parent->transform().rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
  GameObject* parent = owner_->parent();
  if (!parent) return localScale_;
  Vec3 ps = parent->transform().lossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

}  // namespace eng
