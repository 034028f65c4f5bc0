// Background scene loads: the scene's preparation jobs run a frame's budget at a time, the handle
// reports their share, and the scene takes over once they are all handed over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "eng/engine.h"

namespace {

struct Preparation : ::testing::Test {
  eng::Engine engine{eng::EngineConfig{1, 0}};  // one job per frame
  eng::LogCapture logs;
  std::vector<std::string> handedOver;
  std::vector<std::string> seenByBuilder;
  int jobCount = 4;
  int listed = 0;  // how often the scene was asked for its jobs

  Preparation() {
    eng::setLogToStderr(false);
    engine.registerScene(0, "menu", [](eng::Scene& s) { s.createObject("menu"); });
    engine.registerScene(
        1, "battle",
        [this](eng::Scene& s) {
          seenByBuilder = handedOver;
          s.createObject("battle");
        },
        [this] { return jobs(); });
    engine.loadSceneNow(0);
  }

  // Jobs not yet handed over, as a scene that makes only what is missing lists them.
  std::vector<eng::PreparationJob> jobs() {
    ++listed;
    std::vector<eng::PreparationJob> out;
    for (int i = int(handedOver.size()); i < jobCount; ++i) {
      std::string name = "piece" + std::to_string(i);
      out.push_back({name, [this, name] {
                       return std::function<void()>([this, name] { handedOver.push_back(name); });
                     }});
    }
    return out;
  }
};

TEST_F(Preparation, ProgressFollowsTheJobsAndTheSceneTakesOverWhenAllAreHandedOver) {
  auto load = engine.loadSceneAsync(1);
  EXPECT_EQ(load->jobsTotal, 4);
  std::vector<float> progress;
  for (int frame = 0; frame < 10 && !load->done; ++frame) {
    progress.push_back(load->progress);
    EXPECT_EQ(engine.scene().index(), 0) << "frame " << frame;
    engine.frame(1.0 / 60);
  }
  // One job per frame; 0.9 stands for all of them, shown for one frame before the switch.
  const std::vector<float> expected{0, 0.225f, 0.45f, 0.675f, 0.9f};
  ASSERT_EQ(progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(progress[i], expected[i]) << i;
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_EQ(seenByBuilder, (std::vector<std::string>{"piece0", "piece1", "piece2", "piece3"}));
  EXPECT_EQ(listed, 1) << "asked once, when the load began";
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Preparation, AFailedJobIsAnErrorLineAndTheLoadGoesOn) {
  engine.registerScene(
      2, "broken", [](eng::Scene& s) { s.createObject("broken"); },
      [] {
        std::vector<eng::PreparationJob> out;
        out.push_back({"paint boss",
                       []() -> std::function<void()> { throw std::runtime_error("no canvas"); }});
        out.push_back(
            {"register boss",
             [] { return std::function<void()>([] { throw std::runtime_error("name taken"); }); }});
        out.push_back({"nothing to do", {}});
        return out;
      });
  auto load = engine.loadSceneAsync(2);
  engine.run(5);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine.scene().index(), 2);
  EXPECT_EQ(logs.countContaining("paint boss failed: no canvas"), 1);
  EXPECT_EQ(logs.countContaining("register boss failed: name taken"), 1);
  EXPECT_EQ(logs.lines().size(), 2u) << "failed jobs are not tried again at the switch";
}

TEST_F(Preparation, APreparedSceneIsReadyAtOnceAndAnImmediateLoadPreparesWhatIsMissing) {
  // Half prepared in the background, then loaded at once: the rest is made before the builder.
  auto first = engine.loadSceneAsync(1);
  engine.run(2);
  EXPECT_EQ(handedOver.size(), 2u);
  engine.loadScene(1);
  engine.frame(1.0 / 60);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_EQ(seenByBuilder.size(), 4u);
  EXPECT_FALSE(first->done) << "the immediate load replaced the background one";

  // Nothing left to make: full at the end of the first frame, in the scene at the next.
  engine.loadSceneNow(0);
  auto again = engine.loadSceneAsync(1);
  EXPECT_EQ(again->jobsTotal, 0);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(again->progress, 0.9f);
  EXPECT_EQ(engine.scene().index(), 0);
  engine.frame(1.0 / 60);
  EXPECT_TRUE(again->done);
  EXPECT_EQ(engine.scene().index(), 1);
}

// Work for later: not in the next frame, then one job a frame (without a budget) while no load
// runs, in order across calls and scene switches, a failure an error line like a load's.
TEST_F(Preparation, JobsForLaterRunBetweenLoadsInOrderWhateverSceneIsOn) {
  std::vector<std::string> soon;
  auto job = [&soon](std::string name, bool fails) -> eng::PreparationJob {
    return {name, [&soon, name, fails]() -> std::function<void()> {
              if (fails) throw std::runtime_error("no sound card");
              return [&soon, name] { soon.push_back(name); };
            }};
  };
  engine.prepareSoon({job("music", false), job("badge", true), job("jingle", false)});
  engine.prepareSoon({job("late", false)});
  engine.frame(1.0 / 60);
  EXPECT_TRUE(soon.empty()) << "the first frame is shown before any of them runs";
  engine.frame(1.0 / 60);
  EXPECT_EQ(soon, std::vector<std::string>{"music"});

  auto load = engine.loadSceneAsync(1);
  while (!load->done) engine.frame(1.0 / 60);
  EXPECT_EQ(soon, std::vector<std::string>{"music"}) << "a load's own jobs go first";
  EXPECT_EQ(handedOver.size(), 4u);

  engine.run(4);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_EQ(soon, (std::vector<std::string>{"music", "jingle", "late"}));
  EXPECT_EQ(logs.countContaining("Preparing ahead: badge failed: no sound card"), 1);
  EXPECT_EQ(logs.lines().size(), 1u);
}

TEST(PreparationBudget, AFrameRunsJobsUntilItsBudgetIsSpent) {
  eng::Engine engine{eng::EngineConfig{1, 60.0f}};  // a budget no quick job exhausts
  int made = 0;
  engine.registerScene(0, "menu", [](eng::Scene&) {});
  engine.registerScene(
      1, "battle", [](eng::Scene&) {},
      [&made] {
        std::vector<eng::PreparationJob> out(
            5, {"piece", [&made] { return std::function<void()>([&made] { ++made; }); }});
        return out;
      });
  engine.loadSceneNow(0);
  auto load = engine.loadSceneAsync(1);
  engine.frame(1.0 / 60);
  EXPECT_EQ(made, 5);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
}

// The heavy halves run ahead on worker threads, in any order; the hand-overs still come on the
// game thread in job order, one a frame without a budget, whenever the work finished.
TEST(PreparationWorkers, WorkRunsAheadOffTheGameThreadAndHandsOverInOrder) {
  eng::Engine engine{eng::EngineConfig{1, 0}};
  const auto game = std::this_thread::get_id();
  constexpr int kJobs = 4;
  std::atomic<int> worked{0};
  std::atomic<bool> offGameThread{true};
  std::vector<int> handedOver;
  engine.registerScene(0, "menu", [](eng::Scene&) {});
  engine.registerScene(
      1, "battle", [](eng::Scene&) {},
      [&] {
        std::vector<eng::PreparationJob> out;
        for (int i = 0; i < kJobs; ++i)
          out.push_back({"piece", [&, i]() -> std::function<void()> {
                           if (std::this_thread::get_id() == game) offGameThread = false;
                           // The first piece is the slowest: it waits (a while at most, for a
                           // machine with one worker) until the others are done.
                           auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                           while (i == 0 && worked < kJobs - 1 &&
                                  std::chrono::steady_clock::now() < until)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           ++worked;
                           return [&, i] {
                             EXPECT_EQ(std::this_thread::get_id(), game);
                             handedOver.push_back(i);
                           };
                         }});
        return out;
      });
  engine.loadSceneNow(0);
  auto load = engine.loadSceneAsync(1);
  for (int f = 1; f <= kJobs; ++f) {
    engine.frame(1.0 / 60);
    EXPECT_EQ(int(handedOver.size()), f);
  }
  EXPECT_EQ(handedOver, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(offGameThread);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
}

}  // namespace
