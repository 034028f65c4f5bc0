// Contacts reach behaviours once per touch, after the step, and survive spawning and destroying.
#include <algorithm>

#include "physics_fixture.h"

using namespace physics_test;
using eng::BodyType;
using eng::Vec2;

namespace {

struct Contacts : ::testing::Test {
  PhysicsWorld w;
};

int count(const std::string& entry) {
  return int(std::count(ContactLog::journal.begin(), ContactLog::journal.end(), entry));
}

TEST_F(Contacts, FirstTouchReachesBothSidesOnceUntilTheySeparate) {
  auto& ball = w.box("ball", {0, 3});
  ball.setTag("Proyectile");
  ball.addComponent<ContactLog>();
  auto& ground = w.wall("ground", {0, 0}, {10, 1});
  ground.setTag("Ground");
  ground.addComponent<ContactLog>();

  w.steps(100);  // falls, lands, rests
  EXPECT_EQ(ContactLog::journal,
            (std::vector<std::string>{"ball<-ground/Ground", "ground<-ball/Proyectile"}));
  EXPECT_NEAR(pos(ball).y, 1.0f, 0.02f) << "rests on top of the ground";

  ball.transform().setPosition({0, 3, 0});  // lifted clear: a new touch when it lands again
  w.steps(100);
  EXPECT_EQ(count("ball<-ground/Ground"), 2);
  EXPECT_EQ(count("ground<-ball/Proyectile"), 2);
}

TEST_F(Contacts, ResizingACollider_WhileTouching_IsNotANewTouch) {
  auto& ball = w.box("ball", {0, 1.2f});
  ball.addComponent<ContactLog>();
  auto& ground = w.wall("ground", {0, 0}, {10, 1});
  w.steps(30);
  ASSERT_EQ(ContactLog::journal.size(), 1u);
  for (int i = 0; i < 10; ++i) {
    ground.getComponent<eng::BoxCollider2D>()->setSize({10.0f + i * 0.1f, 1});
    ball.transform().setLocalScale({1.0f + i * 0.01f, 1, 1});
    w.steps(1);
  }
  EXPECT_EQ(ContactLog::journal.size(), 1u);
}

// A trigger reports but lets things through; a kinematic trigger sees what Box2D would not pair.
TEST_F(Contacts, TriggersReportWithoutPushing) {
  auto& ball = w.box("ball", {0, 2});
  ball.addComponent<ContactLog>();
  w.wall("gate", {0, 0}, {10, 1}).getComponent<eng::BoxCollider2D>()->setTrigger(true);

  auto& sweeper = w.box("sweeper", {-5, 10}, BodyType::Kinematic);
  sweeper.getComponent<eng::BoxCollider2D>()->setTrigger(true);
  sweeper.getComponent<eng::Rigidbody2D>()->setVelocity({10, 0});
  sweeper.addComponent<ContactLog>();
  w.wall("post", {0, 10}, {1, 1});
  w.box("drone", {3, 10}, BodyType::Kinematic);

  w.steps(100);
  EXPECT_LT(pos(ball).y, -5.0f) << "fell through the trigger";
  EXPECT_EQ(count("ball<-gate/Untagged"), 1);
  EXPECT_EQ(count("sweeper<-post/Untagged"), 1);
  EXPECT_EQ(count("sweeper<-drone/Untagged"), 1);
}

TEST(HiddenColliders, DisabledCollidersAndInactiveObjectsTouchNothing) {
  struct Case {
    const char* name;
    std::function<void(eng::GameObject& ground)> hide;
  };
  for (const Case& c :
       {Case{"collider disabled",
             [](eng::GameObject& g) { g.getComponent<eng::BoxCollider2D>()->setEnabled(false); }},
        Case{"object inactive", [](eng::GameObject& g) { g.setActive(false); }}}) {
    PhysicsWorld world;
    auto& ball = world.box("ball", {0, 1.2f});
    ball.addComponent<ContactLog>();
    auto& ground = world.wall("ground", {0, 0}, {10, 1});
    world.steps(20);  // resting on it
    ASSERT_EQ(ContactLog::journal.size(), 1u) << c.name;
    c.hide(ground);
    world.steps(50);
    EXPECT_LT(pos(ball).y, -2.0f) << c.name << ": falls through";
    EXPECT_EQ(ContactLog::journal.size(), 1u) << c.name;

    ball.transform().setPosition({0, 3, 0});  // back above; the ground is still hidden
    world.steps(50);
    EXPECT_EQ(ContactLog::journal.size(), 1u) << c.name;
  }
}

// A disabled collider becomes touchable again: the entry pattern of a boss.
TEST_F(Contacts, ReenabledColliderTouchesAgain) {
  auto& boss = w.box("boss", {0, 0}, BodyType::Kinematic);
  auto* box = boss.getComponent<eng::BoxCollider2D>();
  box->setEnabled(false);
  boss.addComponent<ContactLog>();
  auto& bullet = w.box("bullet", {0, -3});
  bullet.getComponent<eng::Rigidbody2D>()->setGravityScale(0);
  bullet.getComponent<eng::Rigidbody2D>()->setVelocity({0, 5});
  w.steps(60);
  EXPECT_TRUE(ContactLog::journal.empty()) << "passed through the disabled boss";
  EXPECT_GT(pos(bullet).y, 2.0f);

  box->setEnabled(true);
  bullet.transform().setPosition({0, -3, 0});
  w.steps(60);
  EXPECT_EQ(ContactLog::journal, (std::vector<std::string>{"boss<-bullet/Untagged"}));
}

class SelfDestructInFixedUpdate : public eng::Script<SelfDestructInFixedUpdate> {
 public:
  void fixedUpdate() override { eng::destroy(&gameObject()); }
};

TEST_F(Contacts, ObjectsDestroyedEarlierInTheStepReachNoHandler) {
  // Requested in fixedUpdate, before the step in which the touch begins.
  auto& doomed = w.box("doomed", {0, 0.9f});
  doomed.addComponent<SelfDestructInFixedUpdate>();
  doomed.addComponent<ContactLog>();
  w.wall("floor", {0, 0}, {4, 1}).addComponent<ContactLog>();

  // Requested by the handler of an earlier contact in the same step: the shooter overlaps two
  // targets at once, each of which destroys the other when hit, so only one of them hears.
  auto& shooter = w.box("shooter", {20, 0});
  shooter.getComponent<eng::Rigidbody2D>()->setGravityScale(0);
  shooter.getComponent<eng::BoxCollider2D>()->setTrigger(true);
  shooter.addComponent<ContactLog>();
  auto& left = w.wall("left", {19.6f, 0}, {0.5f, 0.5f});
  auto& right = w.wall("right", {20.4f, 0}, {0.5f, 0.5f});
  left.addComponent<ContactLog>()->action = [&](ContactLog&, const eng::Contact&) {
    eng::destroy(&right);
  };
  right.addComponent<ContactLog>()->action = [&](ContactLog&, const eng::Contact&) {
    eng::destroy(&left);
  };

  w.steps(1);
  EXPECT_EQ(count("doomed<-floor/Untagged") + count("floor<-doomed/Untagged"), 0);
  EXPECT_EQ(shooter.getComponent<ContactLog>()->contacts, 1);
  EXPECT_EQ(count("left<-shooter/Untagged") + count("right<-shooter/Untagged"), 1);
  w.steps(5);
  EXPECT_EQ(w.bodies(), 1 + 1 + 1) << "floor, shooter and the surviving target are left";
}

TEST_F(Contacts, HandlersMaySpawnAndDestroyBodies) {
  // Every hit replaces the bullet with a new one just below the target, which hits it again.
  auto& target = w.wall("target", {0, 2}, {2, 0.5f});
  target.addComponent<ContactLog>();
  auto bulletTemplate = std::make_shared<eng::Prefab>("bullet");
  {
    auto& root = bulletTemplate->root();
    auto* rb = root.addComponent<eng::Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setVelocity({0, 8});
    root.addComponent<eng::BoxCollider2D>(Vec2{0.2f, 0.2f});
    root.addComponent<ContactLog>()->action = [](ContactLog& self, const eng::Contact&) {
      eng::instantiate(*eng::Resources::load<eng::Prefab>("bullet"), {0, 1.4f, 0});
      eng::destroy(&self.gameObject());
    };
  }
  eng::Resources::add("bullet", bulletTemplate);
  eng::instantiate(*bulletTemplate, {0, 0, 0});
  w.steps(60);
  int hits = target.getComponent<ContactLog>()->contacts;
  EXPECT_GE(hits, 10);
  EXPECT_EQ(count("bullet(Clone)<-target/Untagged"), hits);
  EXPECT_EQ(w.bodies(), 2) << "the target and one live bullet";
  eng::Resources::remove("bullet");
}

// A collider on a child hangs on the parent's body: it moves with it and reports as the child.
TEST_F(Contacts, ChildColliderRidesOnTheParentsBody) {
  auto& plane = w.scene().createObject("plane");
  plane.transform().setPosition({0, 5, 0});
  plane.addComponent<eng::Rigidbody2D>();
  plane.addComponent<ContactLog>();
  auto& shield = plane.createChild("shield");
  shield.transform().setLocalPosition({0, -1, 0});
  shield.addComponent<eng::BoxCollider2D>(Vec2{2, 0.5f});
  shield.addComponent<ContactLog>();
  w.wall("ground", {0, 0}, {10, 1});

  w.steps(150);
  EXPECT_NEAR(pos(plane).y, 0.5f + 0.25f + 1.0f, 0.03f) << "rests on its shield";
  EXPECT_EQ(ContactLog::journal, (std::vector<std::string>{"shield<-ground/Untagged"}));
  EXPECT_EQ(w.bodies(), 2) << "no body of its own for the shield";
}

}  // namespace

namespace {

// Leaving a scene while things touch leaves no bodies and no stale touches behind.
TEST_F(Contacts, ANewSceneStartsWithAnEmptyWorld) {
  auto build = [](eng::Scene& s) {
    auto& ball = s.createObject("ball");
    ball.transform().setPosition({0, 1.2f, 0});
    ball.addComponent<eng::Rigidbody2D>();
    ball.addComponent<eng::BoxCollider2D>();
    ball.addComponent<ContactLog>();
    s.createObject("ground").addComponent<eng::BoxCollider2D>(Vec2{10, 1});
  };
  w.engine.registerScene(1, "one", build);
  w.engine.registerScene(2, "two", build);
  w.engine.loadScene(1);
  w.steps(30);
  ASSERT_EQ(ContactLog::journal.size(), 1u);
  w.engine.loadScene(2);
  w.steps(1);  // switches at the end of the frame, before the new scene's first step
  EXPECT_EQ(w.bodies(), 0) << "the old scene's bodies went with it";
  w.steps(30);
  EXPECT_EQ(ContactLog::journal.size(), 2u) << "the same setting touches anew";
  EXPECT_EQ(w.bodies(), 2);
}

}  // namespace
