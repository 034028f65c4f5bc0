// The frame order is a contract (docs/engine.md); these tests state it by recording handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/engine.h"

namespace {

// Shared by every recorder in this file, so the order across objects shows up as one list. Tests
// clear it between steps so that each comparison covers just the handlers run since then.
std::vector<std::string> journal;

class Recorder : public eng::Script<Recorder> {
 public:
  // The default label serves copies and components added without arguments; tests with several
  // recorders pass their own to tell them apart.
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  std::string label;
  int field = 0;
  // -1 stands for "start has not run"; afterwards it holds the value that field had at that
  // moment, whatever is assigned later.
  int fieldSeenAtStart = -1;
  void start() override {
    fieldSeenAtStart = field;
    journal.push_back(label + ".start");
  }
  void update() override { journal.push_back(label + ".update"); }
  void fixedUpdate() override { journal.push_back(label + ".fixed"); }
  void lateUpdate() override { journal.push_back(label + ".late"); }
  void onEnable() override { journal.push_back(label + ".enable"); }
  void onDisable() override { journal.push_back(label + ".disable"); }
  void onDestroy() override { journal.push_back(label + ".destroy"); }
};

// Spawns a child recorder in its first update and destroys itself in its second.
class Spawner : public eng::Script<Spawner> {
 public:
  int frames = 0;
  void update() override {
    ++frames;
    journal.push_back("spawner.update");
    if (frames == 1) {
      auto& o = eng::activeScene().createObject("spawned");
      o.addComponent<Recorder>("spawned");
    }
    if (frames == 2) {
      // The request does not end the handler: the next line still runs, and onDestroy follows at
      // the end of the frame. The journal entry after the call proves that order.
      eng::destroy(&gameObject());
      journal.push_back("spawner.destroy-requested");
    }
  }
  void onDestroy() override { journal.push_back("spawner.destroy"); }
};

// The routine loops for good, and each wait begins when the previous one has ended. With 0.02 s
// frames the first 0.05 s wait is over in the third frame, at 0.06 s.
class Ticker : public eng::Script<Ticker> {
 public:
  void start() override { startRoutine(tick()); }
  eng::Routine tick() {
    for (;;) {
      co_await eng::WaitSeconds{0.05f};
      journal.push_back("tick");
    }
  }
};

// Googletest builds a new fixture for each test, so every test gets its own engine. The aliases
// below reuse it under other suite names.
struct EngineFixture : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  EngineFixture() {
    eng::setLogToStderr(false);
    // The journal outlives the fixture, so entries from an earlier test have to go before this one
    // records.
    journal.clear();
  }
  // The scene is loaded before this returns, so onEnable entries are already in the journal and
  // pointers captured by the builder are set.
  void useScene(std::function<void(eng::Scene&)> build) {
    engine.registerScene(0, "test", std::move(build));
    engine.loadSceneNow(0);
  }
};

using FrameOrder = EngineFixture;

TEST_F(FrameOrder, HandlersRunInTheDocumentedOrder) {
  useScene([](eng::Scene& s) { s.createObject("a").addComponent<Recorder>("a"); });
  EXPECT_EQ(journal, (std::vector<std::string>{"a.enable"})) << "enable at load, start deferred";
  journal.clear();
  // 0.02 s frames: exactly one fixed step each.
  engine.frame(0.02);
  // start is held back until the first frame and then runs ahead of that frame's fixed step, so no
  // frame handler sees an object that has not started.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(FrameOrder, ObjectsCreatedAndDestroyedInsideHandlers) {
  useScene([](eng::Scene& s) { s.createObject("spawner").addComponent<Spawner>(); });
  journal.clear();
  engine.frame(0.02);  // spawner creates "spawned": enabled at once, started later
  // The new object was made during the update phase, yet it gets neither update nor lateUpdate in
  // this frame, because it has not started.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawner.update", "spawned.enable"}));
  journal.clear();
  engine.frame(0.02);  // the new one starts first; the destruction lands at the end of the frame
  // The spawned object still runs its update and lateUpdate after the spawner has asked to be
  // destroyed; onDestroy closes the frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawned.start", "spawned.fixed", "spawner.update",
                                               "spawner.destroy-requested", "spawned.update",
                                               "spawned.late", "spawner.destroy"}));
  journal.clear();
  engine.frame(0.02);
  EXPECT_EQ(journal, (std::vector<std::string>{"spawned.fixed", "spawned.update", "spawned.late"}));
}

TEST_F(FrameOrder, TimeScaleZeroStopsFixedStepsAndWaitsButNotUpdates) {
  useScene([](eng::Scene& s) {
    auto& o = s.createObject("a");
    o.addComponent<Recorder>("a");
    o.addComponent<Ticker>();
  });
  engine.frame(0.02);
  engine.frame(0.02);
  engine.frame(0.02);  // 0.06 s: one tick
  journal.clear();
  eng::Time::setTimeScale(0);
  // 30 frames of 0.02 s would be 0.6 s of game time at normal speed, enough for many fixed steps
  // and ticks, so the zero counts below are not down to a short run.
  engine.run(30, 0.02);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.update"), 30);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.fixed"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick"), 0);
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.0f);
  journal.clear();
  eng::Time::setTimeScale(1);
  engine.run(3, 0.02);  // game time 0.06 -> 0.12: the pending tick at 0.10 fires
  // Three frames give exactly three steps: the paused frames left no backlog to catch up on.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.fixed"), 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick"), 1);
}

using Lifecycle = EngineFixture;

TEST_F(Lifecycle, StartSeesFieldsSetAfterTheCopyWasMade) {
  auto prefab = std::make_shared<eng::Prefab>("Enemy");
  // The template's 1 differs from the 42 set later, so the value seen in start tells whether it
  // ran inside instantiate or in the following frame.
  prefab->root().addComponent<Recorder>()->field = 1;
  useScene([](eng::Scene&) {});
  engine.frame(0.02);
  eng::GameObject* copy = eng::instantiate(*prefab);
  auto* r = copy->getComponent<Recorder>();
  EXPECT_FALSE(r->started());
  r->field = 42;  // what a spawner does right after creating the copy
  engine.frame(0.02);
  EXPECT_EQ(r->fieldSeenAtStart, 42);
  EXPECT_EQ(prefab->root().getComponent<Recorder>()->field, 1) << "the template is untouched";
}

TEST_F(Lifecycle, HiddenObjectStartsWhenFirstShownAndShowingTwiceEnablesOnce) {
  eng::GameObject* panel = nullptr;
  useScene([&](eng::Scene& s) {
    panel = &s.createObject("panel");
    panel->addComponent<Recorder>("p");
    // The panel is hidden while the scene is still being built. No enable or disable is recorded
    // for it, so the journal stays empty until it is first shown.
    panel->setActive(false);
  });
  engine.run(3, 0.02);
  EXPECT_TRUE(journal.empty());
  panel->setActive(true);
  panel->setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.enable"}));
  engine.frame(0.02);
  // Entry 0 is the enable from above. at() throws if start never ran, where plain indexing would
  // read past the end.
  EXPECT_EQ(journal.at(1), "p.start");
  journal.clear();
  panel->setActive(false);
  engine.frame(0.02);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.disable"}))
      << "an inactive object runs no handler";
}

TEST_F(Lifecycle, DisabledBehaviourRunsNoFrameHandlers) {
  Recorder* r = nullptr;
  useScene([&](eng::Scene& s) { r = s.createObject("a").addComponent<Recorder>(); });
  engine.frame(0.02);
  journal.clear();
  r->setEnabled(false);
  engine.run(2, 0.02);
  // onDisable runs inside setEnabled, and the two frames after it add nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.disable"}));
  r->setEnabled(true);
  EXPECT_EQ(journal.back(), "r.enable");
}

}  // namespace
