#pragma once
// 2D rigid bodies and box colliders. 1 world unit = 1 metre; world gravity is (0, -9.81).
//
// A Rigidbody2D moves its object: at each fixed step the physics system pushes the object's
// position to the body when something else (a behaviour, an animation) moved it since the last
// step, steps the world, then writes the body's position and rotation back to the transform.
// A BoxCollider2D gives its shape to the Rigidbody2D on its own object or, failing that, on the
// nearest ancestor; a collider with no Rigidbody2D above it is static (it never moves by itself,
// but follows its transform when something moves it).
//
// Contacts: when two objects first touch, every behaviour on both gets onContact after the step,
// with the other object (the objects are those that carry the colliders). Once per touch: again
// only after the two have separated. Behaviours may spawn and destroy freely from onContact; a
// contact with an object whose destruction was requested earlier in the step reaches nobody.
// Which pairs touch: at least one of the two bodies must be dynamic, except that a trigger on a
// kinematic body also reports kinematic and static colliders it overlaps. Objects inactive in
// their hierarchy and disabled colliders touch nothing.
//
// Usage: installPhysics(engine) once after creating the engine (installPhysics(engine, false) for
// the null system: motion without collisions, for tests).
#include <memory>

#include "eng/component.h"
#include "eng/engine.h"
#include "eng/math.h"

namespace eng {

enum class BodyType { Dynamic, Kinematic, Static };

// Axes a body may not move or turn along; combine with |, e.g.
// `rb->setConstraints(RigidbodyConstraints::FreezePositionX |
// RigidbodyConstraints::FreezeRotation)`. `setConstraints(RigidbodyConstraints::None)` clears every
// frozen axis at once.
struct RigidbodyConstraints {
  enum Flags : unsigned {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

class Rigidbody2D;
class BoxCollider2D;

namespace detail {
// What the engine components need from whichever physics system created their backend objects.
class PhysicsBackend {
 public:
  virtual void releaseBody(Rigidbody2D&) = 0;
  virtual void releaseCollider(BoxCollider2D&) = 0;

 protected:
  ~PhysicsBackend() = default;
};
struct PhysicsAccess;

// Backend state kept on a component for its system. A copy starts without any: the original's
// backend objects belong to the original.
struct BodyState {
  PhysicsBackend* backend = nullptr;
  void* body = nullptr;
  unsigned appliedRevision = 0;
  bool massDirty = true;
  bool written = false;  // writtenPosition/Rotation hold what the last step put in the transform
  Vec2 writtenPosition{};
  float writtenRotation = 0;
  Vec2 heldPosition{};  // where frozen axes keep the body during a step
};
struct ColliderState {
  PhysicsBackend* backend = nullptr;
  void* fixture = nullptr;
  void* ownBody = nullptr;       // static body of a collider that no Rigidbody2D carries
  void* attachedBody = nullptr;  // the body the fixture hangs on
  unsigned appliedRevision = 0;
  Vec2 appliedCenter{}, appliedHalfSize{};
  float appliedAngle = 0;
};
template <class State>
struct NotCopied : State {
  NotCopied() = default;
  NotCopied(const NotCopied&) : State() {}
  NotCopied& operator=(const NotCopied&) { return *this; }
  void reset() { static_cast<State&>(*this) = State(); }
};
using BodyLink = NotCopied<BodyState>;
using ColliderLink = NotCopied<ColliderState>;
}  // namespace detail

class Rigidbody2D : public ComponentT<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D&) = default;
  Rigidbody2D& operator=(const Rigidbody2D&) = delete;
  ~Rigidbody2D() override;

  BodyType bodyType() const { return type_; }
  void setBodyType(BodyType t);
  // World units per second.
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  // Degrees per second, counter-clockwise.
  float angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  // RigidbodyConstraints flags; a frozen axis keeps its coordinate and loses its velocity.
  unsigned constraints() const { return constraints_; }
  void setConstraints(unsigned flags);
  // Kilograms; the default is 1. Only dynamic bodies use it.
  float mass() const { return mass_; }
  void setMass(float kg);
  // Linear damping: the share of velocity lost per second, roughly (0 = none).
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);

  // The body's place in the world: its object's world position and rotation (degrees), which
  // each step writes.
  Vec2 position() const;
  float rotation() const;

  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  friend struct detail::PhysicsAccess;
  void touchSettings() { ++settingsRevision_; }

  BodyType type_ = BodyType::Dynamic;
  Vec2 velocity_{};
  float angularVelocity_ = 0;
  float gravityScale_ = 1;
  unsigned constraints_ = RigidbodyConstraints::None;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  unsigned settingsRevision_ = 1;
  detail::BodyLink link_;
};

class BoxCollider2D : public ComponentT<BoxCollider2D> {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 size, Vec2 offset = {}) : size_(size), offset_(offset) {}
  BoxCollider2D(const BoxCollider2D&) = default;
  BoxCollider2D& operator=(const BoxCollider2D&) = delete;
  ~BoxCollider2D() override;

  // Full width and height in the object's local units (scaled with the object).
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  // Centre of the box relative to the object's position, in local units.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  // A disabled collider touches nothing.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // A trigger reports contacts but does not push.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);

  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  friend struct detail::PhysicsAccess;
  void touchSettings() { ++settingsRevision_; }

  Vec2 size_{1, 1};
  Vec2 offset_{};
  bool enabled_ = true;
  bool trigger_ = false;
  unsigned settingsRevision_ = 1;
  detail::ColliderLink link_;
};

// The Box2D world: steps the bodies and reports contacts at each fixed step.
class PhysicsSystem : public System, private detail::PhysicsBackend {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  void onFixedStep(Engine& engine, float dt) override;
  void onSceneUnloading(Scene& scene) override;

  // Box2D bodies alive (bodies and the static bodies of lone colliders), for tests and benchmarks.
  int bodyCount() const;

 private:
  void releaseBody(Rigidbody2D&) override;
  void releaseCollider(BoxCollider2D&) override;
  struct World;
  std::unique_ptr<World> world_;
  bool freshWorldDue_ = false;  // a scene was unloaded: start the next one in a new world
};

// No collisions: integrates the velocity and gravity of dynamic and kinematic bodies the way the
// Box2D step does, honours frozen axes and keeps transforms in step.
class NullPhysicsSystem : public System {
 public:
  void onFixedStep(Engine& engine, float dt) override;
};

// Adds the Box2D system (or the null one) to the engine, once; returns the one installed.
System& installPhysics(Engine& engine, bool useBox2D = true);

}  // namespace eng
