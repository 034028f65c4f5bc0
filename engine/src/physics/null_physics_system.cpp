#include <cmath>

#include "eng/game_object.h"
#include "eng/physics.h"
#include "eng/scene.h"
#include "eng/time.h"

namespace eng {

// The same semi-implicit Euler step as Box2D's for a free body: gravity, then damping, then
// position; so a body flies the same with either system until it touches something.
void NullPhysicsSystem::onFixedStep(Engine& engine, float) {
  if (!engine.hasScene()) return;
  const float h = Time::kFixedDeltaTime;
  const Vec2 gravity{0, -9.81f};
  for (Component* c : engine.scene().registered<Rigidbody2D>()) {
    if (!c) continue;
    auto& rb = *static_cast<Rigidbody2D*>(c);
    GameObject& go = rb.gameObject();
    if (!go.activeInHierarchy() || rb.bodyType() == BodyType::Static) continue;
    Vec2 v = rb.velocity();
    float w = rb.angularVelocity();
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(w)) continue;
    unsigned frozen = rb.constraints();
    if (rb.bodyType() == BodyType::Dynamic) {
      v = v + gravity * (rb.gravityScale() * h);
      v = v * (1.0f / (1.0f + h * rb.drag()));
      w *= 1.0f / (1.0f + h * rb.angularDrag());
    }
    if (frozen & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (frozen & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (frozen & RigidbodyConstraints::FreezeRotation) w = 0;
    Transform& tf = go.transform();
    Vec3 p = tf.position();
    tf.setPosition({p.x + v.x * h, p.y + v.y * h, p.z});
    if (w != 0) tf.setRotation(tf.rotation() + w * h);
    rb.setVelocity(v);
    rb.setAngularVelocity(w);
  }
}

}  // namespace eng
