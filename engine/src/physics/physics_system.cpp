/*
 * Moves the scene's bodies with a Box2D world and tells the engine which objects began to touch.
 * At each fixed step the components are copied into Box2D, the world steps, new touches are
 * gathered in pairs, results go back to the transforms, and only then are touches dispatched.
 * Components hold raw pointers into the world through their links, while bodies and fixtures point
 * back through user data, so whoever destroys one side must clear the other. Box2D works in
 * radians, the components in degrees.
 */
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "access.h"
#include "eng/game_object.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/time.h"
#include "shape.h"

namespace eng {

using detail::PhysicsAccess;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFriction = 0.4f;

b2Vec2 toB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 fromB2(b2Vec2 v) {
  return {v.x, v.y};
}

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// Null until prepareBodies has created the body.
b2Body* bodyOf(Rigidbody2D& rb) {
  return static_cast<b2Body*>(PhysicsAccess::link(rb).body);
}
// Null for the static bodies that prepareColliders makes for colliders without a carrier.
Rigidbody2D* ownerOf(b2Body* body) {
  return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

// What a fixture knows about its collider. The object's control block outlives the object, so a
// contact reported while the object is being torn down still names it safely.
struct FixtureTag {
  // One tag is allocated per fixture and must be deleted only after the fixture is gone, since
  // EndContact still reads it.
  BoxCollider2D* collider;
  std::shared_ptr<detail::Control> object;
};
FixtureTag* tagOf(b2Fixture* f) {
  return reinterpret_cast<FixtureTag*>(f->GetUserData().pointer);
}

// A teleport with a position that is not a number would corrupt the broad phase.
bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// Listens to its own world: BeginContact and EndContact run inside Box2D's calls, ReportFixture
// inside QueryAABB, and they all feed the same pairs.
struct PhysicsSystem::World : b2ContactListener, b2QueryCallback {
  b2World world{b2Vec2(0, -9.81f)};

  // Two objects that touch through one or more fixture pairs. `touching` is what the behaviours
  // have been told; it changes only between steps, so a fixture rebuilt between steps (a resize,
  // a re-enabled collider) does not count as a new touch.
  struct Pair {
    // Holding both control blocks keeps their addresses from being reused while the pair exists,
    // which the keys rely on.
    std::shared_ptr<detail::Control> a, b;
    int fixturePairs = 0;      // Box2D contacts that touch now
    bool overlapping = false;  // trigger overlap found by the kinematic pass this step
    bool touching = false;
    bool queued = false;
    Vec2 point{};
  };
  struct Key {
    const void* lo;
    const void* hi;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      auto h = std::hash<const void*>{};
      return h(k.lo) * 31 + h(k.hi);
    }
  };
  std::unordered_map<Key, Pair, KeyHash> pairs;
  std::vector<Key> fresh;  // pairs that began to touch this step, in the order they were found
  bool warnedNaN = false;

  // Kinematic pass state.
  b2Fixture* probe = nullptr;

  World() {
    world.SetContactListener(this);
    // Behaviours teleport bodies and set velocities at every step; a sleeping body would miss
    // the contacts of a teleport.
    world.SetAllowSleeping(false);
  }

  // Box2D frees bodies and fixtures with the world, but the tags were allocated here and have to
  // be deleted here.
  ~World() override {
    // Components still linked (a system dropped before its scene) forget their backend objects.
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      if (Rigidbody2D* rb = ownerOf(b)) PhysicsAccess::link(*rb).reset();
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        FixtureTag* tag = tagOf(f);
        PhysicsAccess::link(*tag->collider).reset();
        delete tag;
      }
    }
  }

  // Sorted by address, so a touching b and b touching a find the same entry.
  static Key keyOf(const detail::Control* a, const detail::Control* b) {
    return a < b ? Key{a, b} : Key{b, a};
  }

  Pair* touch(const std::shared_ptr<detail::Control>& a,
              const std::shared_ptr<detail::Control>& b) {
    // Two colliders of one object are no touch.
    if (a == b) return nullptr;
    Key k = keyOf(a.get(), b.get());
    auto [it, inserted] = pairs.try_emplace(k);
    if (inserted) {
      it->second.a = a;
      it->second.b = b;
    }
    return &it->second;
  }

  void queueIfNew(Pair& p, const Key& k, Vec2 point) {
    // Queues a pair once, however many fixtures meet in this step, and keeps the first contact
    // point. A pair already reported is not queued again.
    if (p.touching || p.queued) return;
    p.queued = true;
    p.point = point;
    fresh.push_back(k);
  }

  void BeginContact(b2Contact* c) override {
    FixtureTag* ta = tagOf(c->GetFixtureA());
    FixtureTag* tb = tagOf(c->GetFixtureB());
    Pair* p = touch(ta->object, tb->object);
    if (!p) return;
    // Counts fixture pairs, not objects: an object with two boxes against a wall reaches 2, is
    // reported once, and has separated only when both contacts have ended.
    p->fixturePairs++;
    queueIfNew(*p, keyOf(ta->object.get(), tb->object.get()), contactPoint(c));
  }

  void EndContact(b2Contact* c) override {
    FixtureTag* ta = tagOf(c->GetFixtureA());
    FixtureTag* tb = tagOf(c->GetFixtureB());
    if (ta->object == tb->object) return;
    auto it = pairs.find(keyOf(ta->object.get(), tb->object.get()));
    // The pair may be missing: onSceneUnloading clears the map while fixtures still touch, and
    // their contacts end later.
    if (it != pairs.end() && it->second.fixturePairs > 0) it->second.fixturePairs--;
  }

  static Vec2 contactPoint(b2Contact* c) {
    // Averages the contact points, so a box lying flat on another reports the middle of the shared
    // edge.
    int n = c->GetManifold()->pointCount;
    if (n > 0) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      b2Vec2 sum(0, 0);
      for (int i = 0; i < n; ++i) sum += wm.points[i];
      return fromB2(sum) * (1.0f / float(n));
    }
    // Triggers have no manifold: the middle between the two boxes.
    b2Vec2 ca = c->GetFixtureA()->GetAABB(0).GetCenter();
    b2Vec2 cb = c->GetFixtureB()->GetAABB(0).GetCenter();
    return fromB2(0.5f * (ca + cb));
  }

  // Box2D never pairs two bodies of which neither is dynamic; a trigger on a kinematic body still
  // has to see the kinematic and static colliders it passes over.
  void findKinematicTriggerOverlaps() {
    // Overlaps are found anew at each step; a flag left over would keep a separated pair alive.
    for (auto& [k, p] : pairs) p.overlapping = false;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() != b2_kinematicBody || !b->IsEnabled()) continue;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        probe = f;
        // The query compares only bounding boxes, so ReportFixture still has to test the real
        // shapes.
        world.QueryAABB(this, f->GetAABB(0));
      }
    }
    probe = nullptr;
  }

  // Returning true asks Box2D for the next candidate, so each rejection does that too.
  bool ReportFixture(b2Fixture* g) override {
    b2Body* gb = g->GetBody();
    // Dynamic bodies already report through BeginContact.
    if (gb == probe->GetBody() || gb->GetType() == b2_dynamicBody) return true;
    if (!probe->IsSensor() && !g->IsSensor()) return true;
    if (!b2TestOverlap(probe->GetShape(), 0, g->GetShape(), 0, probe->GetBody()->GetTransform(),
                       gb->GetTransform()))
      return true;
    FixtureTag* ta = tagOf(probe);
    FixtureTag* tb = tagOf(g);
    Pair* p = touch(ta->object, tb->object);
    // Two kinematic bodies find each other from both sides, and several fixtures may overlap; the
    // first find is enough.
    if (!p || p->overlapping) return true;
    p->overlapping = true;
    b2AABB box;
    // The point is the centre of the area both bounding boxes share: spans 0 to 2 and 1 to 4 share
    // 1 to 2, which gives 1.5.
    box.lowerBound = b2Max(probe->GetAABB(0).lowerBound, g->GetAABB(0).lowerBound);
    box.upperBound = b2Min(probe->GetAABB(0).upperBound, g->GetAABB(0).upperBound);
    queueIfNew(*p, keyOf(ta->object.get(), tb->object.get()), fromB2(box.GetCenter()));
    return true;
  }

  // Owns its control blocks, so it stays usable while handlers destroy objects or change the
  // pairs.
  struct Touch {
    std::shared_ptr<detail::Control> a, b;
    Vec2 point;
  };
  // Settles this step's touches: the new ones to report, in the order found; separated pairs go.
  std::vector<Touch> settle() {
    std::vector<Touch> out;
    for (const Key& k : fresh) {
      auto it = pairs.find(k);
      if (it == pairs.end()) continue;
      Pair& p = it->second;
      p.queued = false;
      // Reported only if the two still touch when the step is over.
      if ((p.fixturePairs > 0 || p.overlapping) && !p.touching) {
        p.touching = true;
        out.push_back({p.a, p.b, p.point});
      }
    }
    fresh.clear();
    // Erasing forgets that the pair was told, so the next meeting counts as new. A fixture rebuilt
    // between steps brings its count to 0 only for a moment: its contact begins again during the
    // step, before this runs.
    std::erase_if(
        pairs, [](const auto& e) { return e.second.fixturePairs == 0 && !e.second.overlapping; });
    return out;
  }

  void destroyFixture(BoxCollider2D& c) {
    auto& link = PhysicsAccess::link(c);
    // Does nothing without a fixture, so callers need not check first.
    if (!link.fixture) return;
    auto* f = static_cast<b2Fixture*>(link.fixture);
    FixtureTag* tag = tagOf(f);
    b2Body* body = f->GetBody();
    body->DestroyFixture(f);  // reports EndContact, which still reads the tag
    delete tag;
    // Box2D recomputes the body's mass when a fixture goes, which overwrites the mass set by
    // applyMasses.
    if (Rigidbody2D* rb = ownerOf(body)) PhysicsAccess::link(*rb).massDirty = true;
    link.fixture = nullptr;
    link.attachedBody = nullptr;
  }

  // Tags are collected while the fixture list is still valid and deleted after DestroyBody, which
  // ends contacts that read them. With their links cleared, the colliders get new fixtures at the
  // next step.
  void destroyBody(b2Body* body) {
    std::vector<FixtureTag*> tags;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      FixtureTag* tag = tagOf(f);
      auto& link = PhysicsAccess::link(*tag->collider);
      link.fixture = nullptr;
      link.attachedBody = nullptr;
      tags.push_back(tag);
    }
    world.DestroyBody(body);
    for (FixtureTag* t : tags) delete t;
  }

  void reportNaN(const GameObject& o) {
    // One line per world, or a bad object would fill the log at every step.
    if (warnedNaN) return;
    warnedNaN = true;
    logError("Physics: '" + o.name() +
             "' has a position or velocity that is not a number; its body keeps the last good one");
  }

  void prepareBodies(Scene& scene, detail::PhysicsBackend* backend);
  void prepareColliders(Scene& scene, detail::PhysicsBackend* backend);
  void applyMasses(Scene& scene);
  void writeBack(Scene& scene);
};

void PhysicsSystem::World::prepareBodies(Scene& scene, detail::PhysicsBackend* backend) {
  for (Component* c : scene.registered<Rigidbody2D>()) {
    if (!c) continue;
    auto& rb = *static_cast<Rigidbody2D*>(c);
    auto& link = PhysicsAccess::link(rb);
    GameObject& go = rb.gameObject();
    Transform& tf = go.transform();
    Vec2 pos = tf.position().xy();
    float rot = tf.rotation();
    bool active = go.activeInHierarchy();
    if (!finite(pos) || !std::isfinite(rot)) {
      reportNaN(go);
      // Falls back to where the body is, or to the origin for a new one, and repairs the transform
      // so the bad value does not return at the next step.
      pos = link.body ? fromB2(bodyOf(rb)->GetPosition()) : Vec2{};
      rot = link.body ? bodyOf(rb)->GetAngle() * kRadToDeg : 0;
      tf.setPosition({pos.x, pos.y, std::isfinite(tf.position().z) ? tf.position().z : 0});
      tf.setRotation(rot);
    }
    bool freezeRotation = rb.constraints() & RigidbodyConstraints::FreezeRotation;
    if (!link.body) {
      b2BodyDef def;
      def.type = toB2(rb.bodyType());
      def.position = toB2(pos);
      def.angle = rot * kDegToRad;
      def.fixedRotation = freezeRotation;
      def.gravityScale = rb.gravityScale();
      def.linearDamping = rb.drag();
      def.angularDamping = rb.angularDrag();
      def.enabled = active;
      def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
      link.body = world.CreateBody(&def);
      link.backend = backend;
      link.appliedRevision = PhysicsAccess::revision(rb);
      link.massDirty = true;
      link.written = true;
      // Recorded as written so that the teleport check below does not fire for a body just created
      // here.
      link.writtenPosition = pos;
      link.writtenRotation = rot;
    }
    b2Body* body = bodyOf(rb);
    // An inactive object keeps its body, only disabled. Its changed settings wait: the revision is
    // compared after the continue, so they are applied once it is active again.
    if (body->IsEnabled() != active) body->SetEnabled(active);
    if (!active) continue;

    if (link.appliedRevision != PhysicsAccess::revision(rb)) {
      link.appliedRevision = PhysicsAccess::revision(rb);
      // Changing the type or fixed rotation rebuilds contacts and masses: only when it changed.
      if (body->GetType() != toB2(rb.bodyType())) body->SetType(toB2(rb.bodyType()));
      if (body->IsFixedRotation() != freezeRotation) body->SetFixedRotation(freezeRotation);
      body->SetGravityScale(rb.gravityScale());
      body->SetLinearDamping(rb.drag());
      body->SetAngularDamping(rb.angularDrag());
      link.massDirty = true;
    }
    // Something other than the last step moved the object: the body follows (a teleport).
    if (!link.written || pos != link.writtenPosition || rot != link.writtenRotation) {
      // Also stored as written, so a teleport is applied once and not at each step.
      body->SetTransform(toB2(pos), rot * kDegToRad);
      link.written = true;
      link.writtenPosition = pos;
      link.writtenRotation = rot;
    }
    // Velocity is copied at every step with no revision check, since behaviours may set it at any
    // time and writeBack returns the result.
    Vec2 v = rb.velocity();
    float w = rb.angularVelocity();
    if (!finite(v) || !std::isfinite(w)) {
      reportNaN(go);
      v = fromB2(body->GetLinearVelocity());
      w = body->GetAngularVelocity() * kRadToDeg;
    }
    unsigned frozen = rb.constraints();
    if (frozen & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (frozen & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (freezeRotation) w = 0;
    body->SetLinearVelocity(toB2(v));
    body->SetAngularVelocity(w * kDegToRad);
    // Where the body stands before the step; writeBack returns frozen axes to it.
    link.heldPosition = fromB2(body->GetPosition());
  }
}

// Has to follow prepareBodies: a collider goes on its carrier's body if there is one, and
// otherwise on a static body of its own.
void PhysicsSystem::World::prepareColliders(Scene& scene, detail::PhysicsBackend* backend) {
  for (Component* c : scene.registered<BoxCollider2D>()) {
    if (!c) continue;
    auto& col = *static_cast<BoxCollider2D*>(c);
    auto& link = PhysicsAccess::link(col);
    link.backend = backend;
    GameObject& go = col.gameObject();
    // Only the fixture goes; a static body made for this collider stays for when it is enabled
    // again.
    if (!col.enabled() || !go.activeInHierarchy()) {
      destroyFixture(col);
      continue;
    }
    Rigidbody2D* carrier = detail::carrierOf(go);
    b2Body* target = nullptr;
    if (carrier && PhysicsAccess::link(*carrier).body) {
      target = bodyOf(*carrier);
      if (link.ownBody) {
        // The collider has gained a carrier. Its fixture must go first, because destroying the
        // static body would free it and leave the link and the tag behind.
        destroyFixture(col);
        world.DestroyBody(static_cast<b2Body*>(link.ownBody));
        link.ownBody = nullptr;
      }
    } else {
      // A carrier whose body does not exist yet counts as none, both for the shape and for the
      // mass flag below.
      carrier = nullptr;
      Vec2 pos = go.transform().position().xy();
      float rot = go.transform().rotation();
      if (!finite(pos) || !std::isfinite(rot)) {
        reportNaN(go);
        continue;
      }
      if (!link.ownBody) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(pos);
        def.angle = rot * kDegToRad;
        link.ownBody = world.CreateBody(&def);
      }
      target = static_cast<b2Body*>(link.ownBody);
      if (target->GetPosition() != toB2(pos) || target->GetAngle() != rot * kDegToRad)
        target->SetTransform(toB2(pos), rot * kDegToRad);
    }

    detail::BoxShape shape = detail::shapeOf(col, carrier);
    if (link.fixture) {
      // Box2D keeps its own copy of the shape, so a new size, offset or body means a new fixture;
      // an unchanged collider keeps its fixture and its contacts.
      bool moved = link.attachedBody != target;
      bool changed =
          link.appliedRevision != PhysicsAccess::revision(col) ||
          !detail::sameShape(shape, {link.appliedCenter, link.appliedHalfSize, link.appliedAngle});
      if (!moved && !changed) continue;
      destroyFixture(col);
    }
    b2PolygonShape box;
    box.SetAsBox(shape.halfSize.x, shape.halfSize.y, toB2(shape.center), shape.angle * kDegToRad);
    b2FixtureDef def;
    def.shape = &box;
    // Density 1 for all boxes makes weight follow area; applyMasses then scales the total to the
    // component's mass.
    def.density = 1;
    def.friction = kFriction;
    def.restitution = 0;
    def.isSensor = col.isTrigger();
    // Deleted again by destroyFixture, destroyBody or the world's destructor.
    auto* tag = new FixtureTag{&col, go.control()};
    def.userData.pointer = reinterpret_cast<uintptr_t>(tag);
    link.fixture = target->CreateFixture(&def);
    link.attachedBody = target;
    link.appliedRevision = PhysicsAccess::revision(col);
    link.appliedCenter = shape.center;
    link.appliedHalfSize = shape.halfSize;
    link.appliedAngle = shape.angle;
    // Adding a fixture makes Box2D recompute the body's mass, so it has to be set again.
    if (carrier) PhysicsAccess::link(*carrier).massDirty = true;
  }
}

void PhysicsSystem::World::applyMasses(Scene& scene) {
  for (Component* c : scene.registered<Rigidbody2D>()) {
    if (!c) continue;
    auto& rb = *static_cast<Rigidbody2D*>(c);
    auto& link = PhysicsAccess::link(rb);
    if (!link.body || !link.massDirty) continue;
    // Cleared for kinematic and static bodies as well; prepareBodies sets it again when the type
    // changes.
    link.massDirty = false;
    b2Body* body = bodyOf(rb);
    if (body->GetType() != b2_dynamicBody) continue;
    // The boxes decide how the mass spreads; the component decides how much there is.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    bool fromShapes = body->GetFixtureList() != nullptr && md.mass > 0;
    // Mass and inertia both grow in proportion to density, so one factor serves both: boxes with a
    // total area of 4 weigh 4, and for a component mass of 2 the factor 0.5 halves the inertia
    // too.
    float k = fromShapes ? rb.mass() / md.mass : 0;
    md.mass = rb.mass();
    // A body without boxes has nothing to derive inertia from, so it gets none and its centre of
    // mass lies at its origin.
    md.I = fromShapes ? md.I * k : 0;
    if (!fromShapes) md.center.SetZero();
    body->SetMassData(&md);
  }
}

void PhysicsSystem::World::writeBack(Scene& scene) {
  for (Component* c : scene.registered<Rigidbody2D>()) {
    if (!c) continue;
    auto& rb = *static_cast<Rigidbody2D*>(c);
    auto& link = PhysicsAccess::link(rb);
    b2Body* body = bodyOf(rb);
    // Static and disabled bodies were not moved by the step, so their transforms stay as they are.
    if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) continue;
    b2Vec2 p = body->GetPosition();
    b2Vec2 v = body->GetLinearVelocity();
    unsigned frozen = rb.constraints();
    bool pinned = false;
    if (frozen & RigidbodyConstraints::FreezePositionX) {
      // A collision can push a body along a frozen axis even though its velocity there began at 0.
      // The old coordinate is put back, and the body is touched only if something really changed.
      pinned = pinned || p.x != link.heldPosition.x || v.x != 0;
      p.x = link.heldPosition.x;
      v.x = 0;
    }
    if (frozen & RigidbodyConstraints::FreezePositionY) {
      pinned = pinned || p.y != link.heldPosition.y || v.y != 0;
      p.y = link.heldPosition.y;
      v.y = 0;
    }
    if (pinned) {
      body->SetTransform(p, body->GetAngle());
      body->SetLinearVelocity(v);
    }
    Transform& tf = rb.gameObject().transform();
    tf.setPosition({p.x, p.y, tf.position().z});
    // A frozen rotation is not written, so the transform keeps its exact angle instead of one
    // converted to radians and back.
    if (!(frozen & RigidbodyConstraints::FreezeRotation))
      tf.setRotation(body->GetAngle() * kRadToDeg);
    link.written = true;
    // Read back from the transform, not taken from p: prepareBodies compares with what the
    // transform returns, and any rounding on the way would look like a teleport.
    link.writtenPosition = tf.position().xy();
    link.writtenRotation = tf.rotation();
    rb.setVelocity(fromB2(v));
    rb.setAngularVelocity(body->GetAngularVelocity() * kRadToDeg);
  }
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>()) {}
PhysicsSystem::~PhysicsSystem() = default;

int PhysicsSystem::bodyCount() const {
  // Includes the static bodies made for colliders without a carrier.
  return world_->world.GetBodyCount();
}

void PhysicsSystem::onFixedStep(Engine& engine, float) {
  if (!engine.hasScene()) return;
  Scene& scene = engine.scene();
  // A new scene gets a new world once the old scene's bodies are gone: Box2D numbers its proxies
  // and orders its contacts by what the world held before, so a battle that follows the menu or
  // another battle steps exactly like one that starts a fresh program (a replay).
  if (freshWorldDue_ && world_->world.GetBodyCount() == 0) world_ = std::make_unique<World>();
  // Cleared either way: if bodies remain at this point, the current world stays in use.
  freshWorldDue_ = false;
  World& w = *world_;
  // The order matters: colliders attach to bodies, and masses are worked out from the attached
  // boxes.
  w.prepareBodies(scene, this);
  w.prepareColliders(scene, this);
  w.applyMasses(scene);
  w.world.Step(Time::kFixedDeltaTime, kVelocityIterations, kPositionIterations);
  w.findKinematicTriggerOverlaps();
  auto touches = w.settle();
  // Behaviours read their positions in the handlers, so the transforms are written first.
  w.writeBack(scene);
  for (auto& t : touches) {
    auto* a = static_cast<GameObject*>(t.a->object);
    auto* b = static_cast<GameObject*>(t.b->object);
    // An earlier handler in this loop may have destroyed either object, so both are looked up
    // again for each touch.
    if (a && b) engine.dispatchContact(*a, *b, t.point);
  }
}

// Drops the old scene's touches so none is reported in the next one. The world itself cannot go
// yet, as its bodies leave only when their components are released.
void PhysicsSystem::onSceneUnloading(Scene&) {
  freshWorldDue_ = true;
  world_->pairs.clear();
  world_->fresh.clear();
}

// Colliders riding on the body lose their fixtures with it, and destroyBody clears their links.
void PhysicsSystem::releaseBody(Rigidbody2D& rb) {
  auto& link = PhysicsAccess::link(rb);
  if (link.body) world_->destroyBody(bodyOf(rb));
  link.reset();
}

void PhysicsSystem::releaseCollider(BoxCollider2D& c) {
  auto& link = PhysicsAccess::link(c);
  // The fixture goes before its own static body, while its tag can still be read and deleted.
  world_->destroyFixture(c);
  if (link.ownBody) world_->world.DestroyBody(static_cast<b2Body*>(link.ownBody));
  link.reset();
}

// Safe to call again: a physics system of either kind that is already installed is returned, and
// useBox2D then has no effect.
System& installPhysics(Engine& engine, bool useBox2D) {
  if (auto* s = engine.system<PhysicsSystem>()) return *s;
  if (auto* s = engine.system<NullPhysicsSystem>()) return *s;
  std::shared_ptr<System> s;
  if (useBox2D)
    s = std::make_shared<PhysicsSystem>();
  else
    s = std::make_shared<NullPhysicsSystem>();
  engine.addSystem(s);
  return *s;
}

}  // namespace eng
