#pragma once
// Position, rotation about the axis perpendicular to the screen, and scale, local to the parent.
#include "eng/math.h"

namespace eng {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void setLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;  // world
  void setPosition(Vec3 world);
  float rotation() const;  // world, degrees
  void setRotation(float worldDegrees);
  void rotate(float degrees) { localRotation_ += degrees; }
  Vec3 lossyScale() const;  // world scale, the product of the chain's scales

  // Maps a point from this transform's local space to world space and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  GameObject& gameObject() const { return *owner_; }

 private:
  friend class GameObject;
  GameObject* owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
