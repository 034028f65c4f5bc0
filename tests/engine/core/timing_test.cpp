// Delayed calls and timed routines: names, waits, ownership, scenes.
#include <gtest/gtest.h>

#include <vector>

#include "eng/engine.h"

namespace {

// One recorded event: a label and the game time at which it happened, so tests can check both how
// often and when something ran.
struct Stamp {
  std::string what;
  float at;
};
// Shared by the scripts and tests below, in the order the events happened. It outlives each test,
// so the fixture has to clear it.
std::vector<Stamp> stamps;
void stamp(std::string what) {
  stamps.push_back({std::move(what), eng::Time::time()});
}

// The script under test. Its two name tables are separate: "reset" and "other" can be called,
// "Pulse" can only be started as a routine, and Count is in neither, so tests start it directly.
class Caller : public eng::Script<Caller> {
 public:
  static int classWide;  // survives scene loads like any static
  void reset() { stamp("reset"); }
  void other() { stamp("other"); }
  bool callMethod(std::string_view name) override {
    return eng::callNamed(this, name, {{"reset", &Caller::reset}, {"other", &Caller::other}});
  }
  std::optional<eng::Routine> routineNamed(std::string_view name) override {
    return eng::routineNamedIn(this, name, {{"Pulse", &Caller::Pulse}});
  }
  eng::Routine Pulse() {
    stamp("pulse-begin");
    co_await eng::WaitSeconds{0.2f};
    stamp("pulse-end");
  }
  // Waits before each stamp, so Count(3) stamps after about 0.2, 0.4 and 0.6 game seconds, and
  // Count(0) ends without a stamp.
  eng::Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      co_await eng::WaitSeconds{0.2f};
      stamp("count");
    }
  }
};
int Caller::classWide = 0;

class Waiter : public eng::Script<Waiter> {
 public:
  // Goes through the kinds of wait one after another. Each stamp shows that the wait above it has
  // ended, so a missing stamp tells which wait is still pending.
  eng::Routine Frames() {
    co_await eng::NextFrame{};
    stamp("frame");
    co_await eng::NextFixedStep{};
    stamp("fixed");
    co_await eng::EndOfFrame{};
    stamp("eof");
    co_await eng::WaitRealSeconds{0.1f};
    stamp("real");
  }
};

struct TimingFixture : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  Caller* caller = nullptr;
  // Starts each test in scene 0 with one frame already run. The caller pointer is set by the
  // scene's builder and is valid only while that object lives; tests that destroy it or switch
  // scenes must not use it afterwards.
  TimingFixture() {
    eng::setLogToStderr(false);
    stamps.clear();
    engine.registerScene(0, "a", [this](eng::Scene& s) {
      caller = s.createObject("caller").addComponent<Caller>();
    });
    engine.registerScene(1, "b", [](eng::Scene& s) { s.createObject("other"); });
    engine.loadSceneNow(0);
    engine.frame(0.02);
  }
  int count(const std::string& what) const {
    return int(std::count_if(stamps.begin(), stamps.end(),
                             [&](const Stamp& s) { return s.what == what; }));
  }
};

using DelayedCalls = TimingFixture;

// The call is due after 0.1 s: four frames of 0.02 reach only 0.08, and two more reach 0.12, where
// it has run.
TEST_F(DelayedCalls, RunByNameOnGameTimeAndUnknownNamesAreLogged) {
  caller->invoke("reset", 0.1f);
  caller->invoke("nosuch", 0.1f);
  engine.runFor(0.08, 0.02);
  EXPECT_EQ(count("reset"), 0);
  engine.runFor(0.04, 0.02);
  ASSERT_EQ(count("reset"), 1);
  // The tolerance is just over one 0.02 frame, so the call may land a frame to either side of
  // 0.12.
  EXPECT_NEAR(stamps[0].at, 0.12f, 0.021f);
  EXPECT_EQ(logs.countContaining("nosuch"), 1);
  EXPECT_EQ(logs.lines().back().level, eng::LogLevel::Error);
}

// Checks of the scenes' wiring ask for names without anything running.
TEST_F(DelayedCalls, AskingForANameRunsNothing) {
  EXPECT_TRUE(caller->hasMethod("reset"));
  EXPECT_TRUE(caller->hasMethod("other"));
  EXPECT_FALSE(caller->hasMethod("Reset"));
  EXPECT_FALSE(caller->hasMethod("Pulse"));
  EXPECT_TRUE(caller->hasRoutine("Pulse"));
  EXPECT_FALSE(caller->hasRoutine("reset"));
  EXPECT_TRUE(caller->gameObject().hasMethod("reset"));
  EXPECT_FALSE(caller->gameObject().hasMethod("nosuch"));
  engine.frame(0.02);
  EXPECT_TRUE(stamps.empty());
  // A real call after the questions still runs.
  EXPECT_TRUE(caller->gameObject().sendMessage("reset"));
  EXPECT_EQ(count("reset"), 1);
}

TEST_F(DelayedCalls, PauseWithGameTimeAndAreNeverCancelledButByDestruction) {
  caller->invoke("reset", 0.1f);
  caller->invoke("other", 0.1f);
  eng::Time::setTimeScale(0);
  // These frames add up to 2 s of real time, far past the 0.1 s delay, yet no game time passes and
  // both calls stay pending.
  engine.run(100, 0.02);
  EXPECT_TRUE(stamps.empty());
  eng::Time::setTimeScale(1);
  engine.runFor(0.12, 0.02);
  EXPECT_EQ(count("reset"), 1);
  EXPECT_EQ(count("other"), 1);

  caller->invoke("reset", 0.1f);
  eng::destroy(&caller->gameObject());
  engine.runFor(0.3, 0.02);
  EXPECT_EQ(count("reset"), 1) << "the object's pending call ended with it";
}

using Routines = TimingFixture;

TEST_F(Routines, EachKindOfWait) {
  auto* w = caller->gameObject().addComponent<Waiter>();
  uint64_t f0 = eng::Time::frameCount();
  // Runs the routine up to its NextFrame wait, so the next frame is the one that stamps "frame".
  w->startRoutine(w->Frames());
  engine.frame(0.02);
  EXPECT_EQ(count("frame"), 1);
  EXPECT_EQ(count("fixed"), 0);
  engine.frame(0.02);  // the fixed step, then the end of that same frame
  EXPECT_EQ(count("fixed"), 1);
  EXPECT_EQ(count("eof"), 1);
  EXPECT_EQ(eng::Time::frameCount(), f0 + 2);
  eng::Time::setTimeScale(0);  // real-time waits ignore the time scale
  engine.runFor(0.0, 0.02);
  // Six frames of 0.02 make 0.12 real seconds, enough for the 0.1 s wait although game time stands
  // still.
  engine.run(6, 0.02);
  EXPECT_EQ(count("real"), 1);
}

TEST_F(Routines, GameSecondsStopAtTimeScaleZeroAndNextFrameGoesOn) {
  auto* w = caller->gameObject().addComponent<Waiter>();
  caller->startRoutine(caller->Count(3));
  eng::Time::setTimeScale(0);
  w->startRoutine(w->Frames());
  engine.run(50, 0.02);
  EXPECT_EQ(count("count"), 0);
  EXPECT_EQ(count("frame"), 1);
  EXPECT_EQ(count("fixed"), 0) << "no fixed step runs at time scale 0";
  eng::Time::setTimeScale(1);
  // The three waits of 0.2 s add up to 0.6, so this leaves just enough time for the last stamp.
  engine.runFor(0.61, 0.02);
  EXPECT_EQ(count("count"), 3);
}

TEST_F(Routines, StartedByNameRunsAtOnceUpToItsFirstWait) {
  EXPECT_TRUE(caller->startRoutine(std::string_view("Pulse")));
  // No frame has run since the start, so the stamp must come from inside startRoutine itself.
  EXPECT_EQ(count("pulse-begin"), 1);
  EXPECT_FALSE(caller->startRoutine(std::string_view("Missing")));
  EXPECT_EQ(logs.countContaining("Missing"), 1);
  engine.runFor(0.22, 0.02);
  EXPECT_EQ(count("pulse-end"), 1);
}

TEST_F(Routines, ARoutineStartedOnAnotherObjectOutlivesItsStarter) {
  auto& playerObj = engine.scene().createObject("player");
  auto* player = playerObj.addComponent<Caller>();
  // The caller starts the routine on the player, as a boss pays its reward, then dies.
  player->startRoutine(player->Count(5));
  // The routine's code belongs to the player, and so does its lifetime: five waits of 0.2 s still
  // finish within the 1.05 s below.
  eng::destroy(&caller->gameObject());
  engine.runFor(1.05, 0.02);
  EXPECT_EQ(count("count"), 5);
  // Its own routines end with its own object.
  player->startRoutine(player->Count(5));
  // Long enough for one more stamp at 0.2 s, but not for a second at 0.4, which makes the final
  // count 5 + 1 = 6.
  engine.runFor(0.25, 0.02);
  eng::destroy(&playerObj);
  engine.runFor(1.0, 0.02);
  EXPECT_EQ(count("count"), 6);
}

TEST_F(Routines, SceneLoadEndsRoutinesAndCallsWhileClassWideStateStays) {
  Caller::classWide = 5;
  caller->startRoutine(caller->Count(10));
  caller->invoke("reset", 0.5f);
  // Unlike the fixture's plain pointer, this reference turns false once its object is gone, so it
  // can be asked after the switch.
  eng::Ref<Caller> ref = caller;
  engine.loadScene(1);
  EXPECT_TRUE(ref) << "the switch happens at the end of the frame";
  engine.frame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.scene().index(), 1);
  // Would be enough for all ten counts (2 s) and the call due at 0.5 s, had either survived the
  // switch.
  engine.runFor(3.0, 0.02);
  EXPECT_EQ(count("count"), 0);
  EXPECT_EQ(count("reset"), 0);
  EXPECT_EQ(engine.scene().routineCount(), 0u);
  EXPECT_EQ(Caller::classWide, 5);
  // An index without a registered scene is refused at the call itself, not at the end of the
  // frame.
  EXPECT_THROW(engine.loadScene(9), std::out_of_range);
}

}  // namespace
