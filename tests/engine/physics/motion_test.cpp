// Motion that both systems share: gravity scale, frozen axes, and transforms kept in step with
// bodies in both directions.
#include <cmath>

#include "physics_fixture.h"

using namespace physics_test;
using eng::BodyType;
using eng::RigidbodyConstraints;
using eng::Vec2;

namespace {

// Runs each Motion test once per physics system: the parameter is true for Box2D and false for the
// null system. Expected values must therefore hold for both, and a check that suits one alone has
// to sit behind GetParam().
class Motion : public ::testing::TestWithParam<bool> {
 protected:
  PhysicsWorld w{GetParam()};
  // The scene owns the object, so the reference is good only while that object lives. box() also
  // adds a 1x1 collider, so dynamic bodies in one test need room between them or Box2D makes them
  // collide.
  eng::Rigidbody2D& body(const std::string& name, Vec2 at, BodyType type = BodyType::Dynamic) {
    return *w.box(name, at, type).getComponent<eng::Rigidbody2D>();
  }
};

INSTANTIATE_TEST_SUITE_P(Systems, Motion, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Box2D" : "Null"; });

// Semi-implicit Euler with the fixed step: where a body dropped at rest is after n steps.
float fallen(float gravityScale, int n) {
  float v = 0, y = 0;
  for (int i = 0; i < n; ++i) {
    // Speed changes before position, so the first step already moves the body. At scale 1 with a
    // 0.02 s step, v is -0.1962 and y is -0.003924 after one step, then -0.3924 and -0.011772
    // after two. Swapping the two lines would leave y a step behind, more than the 1e-3 tolerances
    // allow.
    v -= 9.81f * gravityScale * float(kStep);
    y += v * float(kStep);
  }
  return y;
}

TEST_P(Motion, GravityScaleScalesTheFall) {
  const float scales[] = {0.0f, 0.7f, 1.0f, 2.0f};
  std::vector<eng::Rigidbody2D*> bodies;
  for (int i = 0; i < 4; ++i) {
    // Three units between centres keep the 1-wide boxes from touching, so gravity alone acts on
    // them.
    bodies.push_back(&body("b" + std::to_string(i), {i * 3.0f, 0}));
    bodies.back()->setGravityScale(scales[i]);
  }
  w.steps(50);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(scales[i]);
    // Fifty steps make one second, so the speed equals 9.81 times the scale.
    EXPECT_NEAR(bodies[i]->velocity().y, -9.81f * scales[i], 1e-3f);
    EXPECT_NEAR(bodies[i]->position().y, fallen(scales[i], 50), 1e-3f);
    EXPECT_FLOAT_EQ(bodies[i]->position().x, i * 3.0f);
  }
}

TEST_P(Motion, FrozenAxesHoldUntilClearedAtOnce) {
  auto& rb = body("enemy", {0, 0});
  rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb.setVelocity({1, 3});
  rb.setAngularVelocity(90);
  w.steps(25);
  EXPECT_NEAR(rb.position().x, 0.5f, 1e-4f) << "the free axis moves";
  EXPECT_FLOAT_EQ(rb.position().y, 0.0f) << "neither gravity nor velocity moves a frozen axis";
  EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
  EXPECT_FLOAT_EQ(rb.rotation(), 0.0f);

  // Ten free steps at speed 1 would add 0.2 and end at 0.7; staying at 0.5 shows that the new
  // constraint holds from the next step.
  rb.setConstraints(RigidbodyConstraints::FreezeAll);
  rb.setVelocity({1, 0});
  w.steps(10);
  EXPECT_NEAR(rb.position().x, 0.5f, 1e-4f);

  rb.setConstraints(RigidbodyConstraints::None);
  rb.setAngularVelocity(90);
  w.steps(25);
  // fallen() starts from rest, so this also fails if the 35 held steps had stored up falling
  // speed.
  EXPECT_NEAR(rb.position().y, fallen(1, 25), 1e-3f) << "falls from where it was held";
  EXPECT_GT(rb.rotation(), 30.0f) << "turns";
}

TEST_P(Motion, BehavioursAndStepsMoveEachOther) {
  auto& rb = body("plane", {0, 0}, BodyType::Kinematic);
  rb.setVelocity({2, 0});
  w.steps(10);
  EXPECT_NEAR(rb.position().x, 0.4f, 1e-5f) << "the step moves the object";
  EXPECT_EQ(rb.position(), pos(rb.gameObject()));

  rb.gameObject().transform().setPosition({5, 1, 0.5f});  // a teleport between steps
  w.steps(10);
  // Ten more steps at speed 2 add 0.4 to the 5 set through the transform.
  EXPECT_NEAR(rb.position().x, 5.4f, 1e-5f) << "the body went along and kept its velocity";
  EXPECT_FLOAT_EQ(rb.position().y, 1.0f);
  EXPECT_FLOAT_EQ(rb.gameObject().transform().position().z, 0.5f) << "depth is left alone";

  // A body under a parent that something else moves follows the parent.
  auto& rig = w.scene().createObject("rig");
  auto& child = rig.createChild("turret");
  child.addComponent<eng::Rigidbody2D>()->setBodyType(BodyType::Kinematic);
  // Steps once before the rig moves, so the next step has to pick up a parent that changed after
  // the turret was first simulated.
  w.steps(1);
  rig.transform().setPosition({-3, 2, 0});
  w.steps(1);
  EXPECT_EQ(pos(child), (Vec2{-3, 2}));
}

TEST_P(Motion, InactiveObjectsStandStill) {
  auto& rb = body("pooled", {0, 0});
  rb.gameObject().setActive(false);
  w.steps(20);
  EXPECT_EQ(rb.position(), (Vec2{0, 0}));
  rb.gameObject().setActive(true);
  w.steps(20);
  // Only the 20 active steps count, a fall of about 0.824.
  EXPECT_NEAR(rb.position().y, fallen(1, 20), 1e-3f);
}

// Copies of a template, and of a live object, get bodies of their own.
TEST_P(Motion, CopiesMoveOnTheirOwn) {
  eng::Prefab bullet("bullet");
  bullet.root().addComponent<eng::Rigidbody2D>()->setVelocity({0, 4});
  bullet.root().getComponent<eng::Rigidbody2D>()->setGravityScale(0);
  bullet.root().addComponent<eng::BoxCollider2D>(Vec2{0.2f, 0.4f});
  auto* a = eng::instantiate(bullet, {-5, 0, 0});
  w.steps(5);
  auto* b = eng::instantiate(*a);  // a copy of a live object, mid-flight
  // Moves the copy aside but keeps its height of 0.4, so both reach 0.8 after five more steps of
  // 0.08.
  b->transform().setPosition({5, pos(*a).y, 0});
  w.steps(5);
  EXPECT_NEAR(pos(*a).y, 0.8f, 1e-4f);
  EXPECT_NEAR(pos(*b).y, 0.8f, 1e-4f) << "copied at 0.4 with the original's velocity";
  EXPECT_EQ(pos(bullet.root()), (Vec2{0, 0})) << "the template never moves";

  eng::destroy(a);
  w.steps(5);
  EXPECT_NEAR(pos(*b).y, 1.2f, 1e-4f) << "the copy outlives the original";
  if (GetParam()) {
    // Neither the template nor the destroyed original may count as a body.
    EXPECT_EQ(w.bodies(), 1);
  }
}

TEST(Physics, Box2DAndNullSystemsFlyAlikeUntilSomethingIsHit) {
  // Needs both systems side by side, hence a plain TEST instead of the parameter.
  PhysicsWorld box2d(true), null(false);
  for (PhysicsWorld* w : {&box2d, &null}) {
    auto* rb = w->box("stone", {0, 0}).getComponent<eng::Rigidbody2D>();
    rb->setVelocity({3, 6});
    rb->setDrag(0.5f);
    rb->setGravityScale(0.7f);
    rb->setAngularVelocity(45);
  }
  box2d.steps(80);
  null.steps(80);
  auto* a = box2d.scene().find("stone")->getComponent<eng::Rigidbody2D>();
  auto* b = null.scene().find("stone")->getComponent<eng::Rigidbody2D>();
  EXPECT_NEAR(a->position().x, b->position().x, 1e-3f);
  EXPECT_NEAR(a->position().y, b->position().y, 1e-3f);
  EXPECT_NEAR(a->rotation(), b->rotation(), 1e-2f);
  EXPECT_NEAR(a->velocity().y, b->velocity().y, 1e-3f);
}

TEST(Physics, MassDecidesTheOutcomeOfACollision) {
  PhysicsWorld w;
  auto* light = w.box("light", {-2, 0}).getComponent<eng::Rigidbody2D>();
  auto* heavy = w.box("heavy", {0, 0}).getComponent<eng::Rigidbody2D>();
  for (auto* rb : {light, heavy}) {
    rb->setGravityScale(0);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
  }
  heavy->setMass(4);
  light->setVelocity({2, 0});
  // The faces start 1 apart and meet after about 25 steps at speed 2; the rest let the pair settle
  // at 2 * 1 / (1 + 4) = 0.4.
  w.steps(60);
  // Inelastic: both end with the momentum of the light one shared by the total mass.
  EXPECT_NEAR(light->velocity().x, 0.4f, 0.02f);
  EXPECT_NEAR(heavy->velocity().x, 0.4f, 0.02f);
}

TEST(Physics, BadValuesAreRefusedWithALogLine) {
  PhysicsWorld w;
  auto& o = w.box("odd", {0, 0});
  auto* rb = o.getComponent<eng::Rigidbody2D>();
  auto* box = o.getComponent<eng::BoxCollider2D>();
  rb->setMass(-1);
  rb->setGravityScale(NAN);
  box->setSize({-1, 2});
  EXPECT_FLOAT_EQ(rb->mass(), 1);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 1);
  EXPECT_EQ(box->size(), (Vec2{1, 1}));
  // One line for each refused setter; each value above is still the one from before the call.
  EXPECT_EQ(w.logs.countContaining("ignored"), 3);

  rb->setVelocity({NAN, 0});
  o.transform().setLocalScale({0, 0, 1});  // a box of no size still steps
  w.steps(3);
  EXPECT_TRUE(std::isfinite(rb->position().x));
  // Logged once, although three steps ran.
  EXPECT_EQ(w.logs.countContaining("not a number"), 1);
}

}  // namespace
