#pragma once
// A headless engine with one physics system and one scene, stepped one fixed step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/physics.h"

namespace physics_test {

constexpr double kStep = eng::Time::kFixedDeltaTime;

// Writes "self<-other/tag" for each contact; an optional action runs inside the handler.
class ContactLog : public eng::Script<ContactLog> {
 public:
  static inline std::vector<std::string> journal;
  std::function<void(ContactLog&, const eng::Contact&)> action;
  int contacts = 0;
  void onContact(const eng::Contact& c) override {
    ++contacts;
    journal.push_back(gameObject().name() + "<-" + c.other->name() + "/" + c.other->tag());
    if (action) action(*this, c);
  }
};

struct PhysicsWorld {
  eng::Engine engine;
  eng::LogCapture logs;
  explicit PhysicsWorld(bool useBox2D = true) {
    eng::setLogToStderr(false);
    ContactLog::journal.clear();
    eng::installPhysics(engine, useBox2D);
    engine.registerScene(0, "physics", [](eng::Scene&) {});
    engine.loadSceneNow(0);
  }
  eng::Scene& scene() { return engine.scene(); }
  void steps(int n) { engine.run(n, kStep); }

  // A box with a body of the given type and a collider of its size.
  eng::GameObject& box(const std::string& name, eng::Vec2 at,
                       eng::BodyType type = eng::BodyType::Dynamic, eng::Vec2 size = {1, 1}) {
    auto& o = scene().createObject(name);
    o.transform().setPosition({at.x, at.y, 0});
    o.addComponent<eng::Rigidbody2D>()->setBodyType(type);
    o.addComponent<eng::BoxCollider2D>(size);
    return o;
  }
  // A collider with no body: static scenery.
  eng::GameObject& wall(const std::string& name, eng::Vec2 at, eng::Vec2 size) {
    auto& o = scene().createObject(name);
    o.transform().setPosition({at.x, at.y, 0});
    o.addComponent<eng::BoxCollider2D>(size);
    return o;
  }
  int bodies() { return engine.system<eng::PhysicsSystem>()->bodyCount(); }
};

inline eng::Vec2 pos(const eng::GameObject& o) {
  return o.transform().position().xy();
}

}  // namespace physics_test
