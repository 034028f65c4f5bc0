/*
 * Runs animation clips on a bare engine, with no platform or renderer, and checks where their
 * tracks put an object and when their events fire. The fixture's start() adds the animation
 * system, builds a scene with one "boss" object and loads it at once; each test then advances time
 * in fixed steps with engine.run(). Events travel from the animator to the Listener script on the
 * same object, which notes name and game time. Expected positions follow from linear interpolation
 * between two keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/engine.h"

namespace {

// Records the game time at which each animation event reached it.
class Listener : public eng::Script<Listener> {
 public:
  std::vector<std::pair<std::string, float>> heard;
  // Returning true claims the event. False for other names lets a test see what is logged when
  // nobody takes an event.
  bool callMethod(std::string_view name) override {
    for (const char* known : {"StartSound", "DeactivateTrail", "StartFighting", "Tick"}) {
      if (name == known) {
        heard.emplace_back(known, eng::Time::time());
        // Switches the animator off from inside its own event, as a script taking over the object
        // would. The clip's final pose must still be applied in that frame.
        if (name == std::string_view("StartFighting"))
          getComponent<eng::Animator>()->setEnabled(false);
        return true;
      }
    }
    return false;
  }
};

std::shared_ptr<eng::AnimationClip> entryClip() {
  // Flies from y 10 to y 2 in one second, as a boss entry would.
  auto clip = std::make_shared<eng::AnimationClip>("entry", 1.0f);
  // Keys are pairs of time and value, so y at time t is 10 - 8t.
  clip->track().localPosition = {{0, {0, 10, 0}}, {1, {0, 2, 0}}};
  // Tick is added after DeactivateTrail though it comes earlier, so the firing order has to come
  // from the times, not from the order of adding.
  clip->addEvent(0, "StartSound").addEvent(0.55f, "DeactivateTrail").addEvent(0.52f, "Tick");
  clip->addEvent(1.0f, "StartFighting");
  return clip;
}

// The three raw pointers are filled when start() loads the scene and belong to the engine's scene,
// so they are null before start().
struct AnimatorFixture : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  eng::GameObject* obj = nullptr;
  Listener* listener = nullptr;
  eng::Animator* animator = nullptr;

  AnimatorFixture() { eng::setLogToStderr(false); }
  // The scene builder is kept by the engine, so it holds its own copy of `setup` rather than a
  // reference to a parameter that ends with this call. On return the objects exist but no frame
  // has run, so a test can still count from time 0.
  void start(std::function<void(eng::Animator&)> setup) {
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    engine.registerScene(0, "s", [&, setup](eng::Scene& s) {
      obj = &s.createObject("boss");
      listener = obj->addComponent<Listener>();
      animator = obj->addComponent<eng::Animator>();
      setup(*animator);
    });
    engine.loadSceneNow(0);
  }
  float y() const { return obj->transform().localPosition().y; }
};

TEST_F(AnimatorFixture, EventsFireOnceAtTheirTimesEvenWhenAFrameSkipsOverThem) {
  start([](eng::Animator& a) { a.addState("entry", entryClip()); });
  const double dt = 1.0 / 16;  // exact in binary, so the clip reaches 1.0 on frame 16
  // Eight frames make 0.5 seconds, just short of the event at 0.52.
  engine.run(8, dt);
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0].first, "StartSound");
  EXPECT_NEAR(y(), 10 - 8 * 0.5f, 1e-4);
  engine.run(1, dt);  // 0.5 -> 0.5625 passes both 0.52 and 0.55, which fire in time order
  ASSERT_EQ(listener->heard.size(), 3u);
  EXPECT_EQ(listener->heard[1].first, "Tick");
  EXPECT_EQ(listener->heard[2].first, "DeactivateTrail");
  // The clip ends on frame 16; the 13 frames after it would reveal an event firing twice.
  engine.run(20, dt);
  ASSERT_EQ(listener->heard.size(), 4u) << "each event once per pass; the clip does not loop";
  EXPECT_EQ(listener->heard[3].first, "StartFighting");
  EXPECT_DOUBLE_EQ(listener->heard[3].second, 1.0);
  EXPECT_NEAR(y(), 2, 1e-4) << "the last event left the boss where the clip ends";
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(logs.lines().size(), 0u);
}

TEST_F(AnimatorFixture, DisabledAnimatorStopsWhereItIsAndEnablingRestartsTheDefaultState) {
  start([](eng::Animator& a) { a.addState("entry", entryClip()); });
  engine.run(3, 0.1);
  float stopped = y();
  // While disabled, the animator must neither write the position nor advance its time, which stays
  // at 0.3.
  animator->setEnabled(false);
  obj->transform().setLocalPosition({4, 4, 0});  // a behaviour takes over placing the object
  engine.run(10, 0.1);
  EXPECT_EQ(obj->transform().localPosition(), (eng::Vec3{4, 4, 0}));
  EXPECT_NEAR(animator->stateTime(), 0.3f, 1e-4);
  EXPECT_LT(stopped, 10);
  // The restart happens in the call itself: the state time is 0 before another frame runs.
  animator->setEnabled(true);
  EXPECT_FLOAT_EQ(animator->stateTime(), 0);
  size_t before = listener->heard.size();
  engine.run(1, 0.1);
  // One frame from the start gives 10 - 8 * 0.1 = 9.2; carrying on from 0.3 would have given 6.8.
  EXPECT_NEAR(y(), 10 - 0.8f, 1e-4);
  ASSERT_EQ(listener->heard.size(), before + 1);
  EXPECT_EQ(listener->heard.back().first, "StartSound") << "the start event fires again";
}

TEST_F(AnimatorFixture, LoopingClipFiresItsEventsOnEveryPassAndTimeScaleZeroFreezesIt) {
  auto pulse = std::make_shared<eng::AnimationClip>("pulse", 0.25f, true);
  // The first and last keys are equal, so the scale does not jump when the clip wraps.
  pulse->track().localScale = {{0, {1, 1, 1}}, {0.125f, {2, 2, 1}}, {0.25f, {1, 1, 1}}};
  pulse->addEvent(0.1f, "Tick");
  start([&](eng::Animator& a) { a.addState("pulse", pulse); });
  // Ticks fall due at 0.1, 0.35, 0.6 and 0.85 seconds. The 0.25-second length is no multiple of
  // the step, so some frames cross the wrap midway.
  engine.run(10, 0.1);  // one second: four passes, each ticking once
  EXPECT_EQ(listener->heard.size(), 4u);
  eng::Time::setTimeScale(0);
  float scale = obj->transform().localScale().x;
  engine.run(10, 0.1);
  EXPECT_EQ(listener->heard.size(), 4u);
  EXPECT_EQ(obj->transform().localScale().x, scale);
  // The time scale is static, so leaving it at 0 would freeze the clips of tests that run later.
  eng::Time::setTimeScale(1);
}

TEST_F(AnimatorFixture, ReplayRestartsAndPlaySwitchesStates) {
  auto grow = std::make_shared<eng::AnimationClip>("grow", 0.5f);
  grow->track().localScale = {{0, {1, 1, 1}}, {0.5f, {3, 3, 1}}};
  auto fade = std::make_shared<eng::AnimationClip>("fade", 1.0f);
  fade->track().localPosition = {{0, {0, 0, 0}}, {1, {0, -1, 0}}};
  start([&](eng::Animator& a) {
    a.addState("idle", fade);
    a.addState("grow", grow);
    // Picks the second state added, so the default is not tied to the order of adding.
    a.setDefaultState("grow");
  });
  // One second is twice the clip's length: it must report finished and hold its last scale, 3.
  engine.run(10, 0.1);
  EXPECT_TRUE(animator->finished());
  EXPECT_NEAR(obj->transform().localScale().x, 3, 1e-4);
  animator->replay();
  engine.run(1, 0.1);
  // The scale grows by 2 over 0.5 seconds, so one 0.1 step gives 1.4 and the next 1.8. Had play()
  // restarted the running state, the second check would see 1.4 again.
  EXPECT_NEAR(obj->transform().localScale().x, 1.4f, 1e-4);
  animator->play("grow");  // already playing: carries on
  engine.run(1, 0.1);
  EXPECT_NEAR(obj->transform().localScale().x, 1.8f, 1e-4);
  animator->play("idle");
  engine.run(5, 0.1);
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_NEAR(y(), -0.5f, 1e-4);
  // An unknown name is logged and leaves the current state playing.
  animator->play("nope");
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_EQ(logs.countContaining("no state 'nope'"), 1);
}

TEST_F(AnimatorFixture, UnknownEventMethodIsLoggedAndChildTracksSpritesAndColoursApply) {
  auto frameA = eng::Sprite::create(eng::PixelBuffer(2, 2), 2);
  auto frameB = eng::Sprite::create(eng::PixelBuffer(2, 2), 2);
  auto boom = std::make_shared<eng::AnimationClip>("boom", 0.4f);
  // A named track drives the child of that name, while track() without a name drives the
  // animator's own object. The child is created only after the state is added, so the name cannot
  // be resolved in addState().
  auto& t = boom->track("flame");
  // Sprites switch at their keys while colours blend: at 0.1 seconds frameA still shows and alpha
  // is 1 - 0.1 / 0.4 = 0.75.
  t.sprite = {{0, frameA}, {0.2f, frameB}};
  t.color = {{0, {1, 1, 1, 1}}, {0.4f, {1, 1, 1, 0}}};
  boom->addEvent(0.25f, "Vanish");
  eng::SpriteRenderer* flame = nullptr;
  start([&](eng::Animator& a) {
    a.addState("boom", boom);
    flame = a.gameObject().createChild("flame").addComponent<eng::SpriteRenderer>();
  });
  engine.run(1, 0.1);
  EXPECT_EQ(flame->sprite(), frameA);
  EXPECT_NEAR(flame->color().a, 0.75f, 1e-4);
  // Goes on to 0.3 seconds, past both the sprite change at 0.2 and the event at 0.25, which
  // Listener refuses.
  engine.run(2, 0.1);
  EXPECT_EQ(flame->sprite(), frameB);
  EXPECT_EQ(logs.countContaining("'Vanish'"), 1);
  EXPECT_TRUE(logs.hasError("Animation event 'Vanish' found no receiver on 'boss'"));
}

// Both copies share one clip, but each keeps its own play time: the first has run six frames and
// the second one, hence 0.6 and 0.1.
TEST(Animator, TemplateCopiesPlayTheirOwnClipFromTheStart) {
  eng::Engine engine;
  engine.addSystem(std::make_shared<eng::AnimationSystem>());
  engine.registerScene(0, "s", [](eng::Scene&) {});
  engine.loadSceneNow(0);
  eng::Prefab prefab("Explosion2");
  auto clip = std::make_shared<eng::AnimationClip>("rise", 1.0f);
  clip->track().localPosition = {{0, {0, 0, 0}}, {1, {0, 1, 0}}};
  prefab.root().addComponent<eng::Animator>()->addState("rise", clip);
  eng::GameObject* a = eng::instantiate(prefab);
  engine.run(5, 0.1);
  eng::GameObject* b = eng::instantiate(prefab);
  engine.run(1, 0.1);
  EXPECT_NEAR(a->transform().localPosition().y, 0.6f, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().y, 0.1f, 1e-4);
}

}  // namespace
