#pragma once
// The engine: one call runs one frame, so a desktop loop and a browser's main loop can both drive
// it. Its frame order is written down in docs/engine.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/resources.h"
#include "eng/scene.h"
#include "eng/time.h"

namespace eng {

class Engine;
namespace detail {
class PreparationRunner;
}

// A subsystem the engine drives at fixed points of the frame (physics, animation, drawing, UI).
class System {
 public:
  virtual ~System() = default;
  virtual void onInput(Engine&) {}             // after input is read, before starts
  virtual void onFixedStep(Engine&, float) {}  // after the behaviours' fixedUpdate
  virtual void onAnimate(Engine&, float) {}    // after lateUpdate, with the frame's game time
  virtual void onRender(Engine&) {}            // after the end-of-frame sweep
  virtual void onSceneUnloading(Scene&) {}     // before the objects of a scene are destroyed
};

// Progress of a background scene load: 0.9 times the share of the scene's preparation jobs done,
// so 0.9 means prepared and about to take over. The scene takes over at the end of the first
// frame that begins with progress at 0.9; then done is true.
struct SceneLoad {
  float progress = 0;
  bool done = false;
  int jobsDone = 0;
  int jobsTotal = 0;
};

// One piece of what a scene needs before it can be built (pictures painted, sounds synthesised,
// templates made). `work` does the heavy part and returns the step that hands its result over
// (registering it by name), which the engine runs on the game thread right after, in job order.
// `work` must touch nothing shared with other jobs: it may later run on a worker thread. A
// failure thrown by either part is an error line; the job counts as done and the load goes on.
struct PreparationJob {
  std::string name;
  std::function<std::function<void()>()> work;
};
// Lists the jobs a scene still needs. Asked when a load of the scene begins; a scene already
// prepared returns none.
using ScenePreparation = std::function<std::vector<PreparationJob>()>;

struct EngineConfig {
  uint64_t seed = 1;
  // Real seconds of preparation jobs a background load may run per frame (at least one job runs).
  // 0 runs exactly one job per frame, so headless runs take the same frames on every machine.
  float preparationSecondsPerFrame = 0.008f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running now (the most recently constructed live one).
  static Engine& current();
  static bool exists();

  using SceneBuilder = std::function<void(Scene&)>;
  void registerScene(int index, std::string name, SceneBuilder build,
                     ScenePreparation prepare = {});
  // The indices of the registered scenes, in the order they were registered.
  std::vector<int> sceneIndices() const;
  // Replaces the current scene at the end of this frame, running its outstanding preparation
  // jobs first, all at once. Throws std::out_of_range for an unknown index.
  void loadScene(int index);
  // Loads in the background: the scene's preparation jobs run at the end of each frame within
  // the frame's budget, and the returned handle follows them. A second call replaces the first
  // (whose handle then never completes).
  std::shared_ptr<const SceneLoad> loadSceneAsync(int index);
  // Builds and enters a scene at once (outside a frame), for start-up and tests.
  void loadSceneNow(int index);
  // Work the running scene can do without for a few frames (a sound nobody can hear yet, a file
  // for the platform): the jobs run as a background load's do, at the end of each frame in which
  // no load is under way, within the frame's budget, and hand over on the game thread in order,
  // whatever scene is on by then. They start only once the next frame is on the screen (work at
  // the end of a frame holds back its presentation), and a later call's jobs follow the earlier.
  void prepareSoon(std::vector<PreparationJob> jobs);
  // Whether prepareSoon's jobs are not all handed over yet.
  bool hasWorkForLater() const { return !soonJobs_.empty(); }

  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }

  // Runs one frame with the real seconds elapsed since the last one.
  void frame(double realDeltaSeconds);
  // Runs n frames of dt seconds each; for tests and headless runs.
  void run(int frames, double dt = 1.0 / 60.0);
  // Runs frames of dt until at least `seconds` of game time have passed.
  void runFor(double seconds, double dt = 1.0 / 60.0);

  void addSystem(std::shared_ptr<System> system);
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* p = dynamic_cast<T*>(s.get())) return p;
    return nullptr;
  }

  // Called by the physics system after a step: contact handlers of both objects' behaviours.
  void dispatchContact(GameObject& a, GameObject& b, Vec2 point);

  // The clock as it stands between frames. A replayed battle starts from the clock its recording
  // started from, so its fixed steps fall in the same frames and its waits end in the same ones.
  struct ClockState {
    double time = 0, fixedTime = 0, unscaledTime = 0, accumulator = 0;
  };
  ClockState clockState() const {
    return {clock_.time, clock_.fixedTime, clock_.unscaledTime, clock_.accumulator};
  }
  void setClockState(const ClockState& c) {
    clock_.time = c.time;
    clock_.fixedTime = c.fixedTime;
    clock_.unscaledTime = c.unscaledTime;
    clock_.accumulator = c.accumulator;
  }

  // Frames that nobody will see (all but the last of several run for one frame shown) may skip
  // drawing; everything else in them runs as in any frame.
  void setDrawing(bool on) { drawing_ = on; }

  // The application asked to quit.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // A quit the program could not carry out (a browser page cannot close itself) is taken back
  // when the player plays again.
  void cancelQuit() { quitRequested_ = false; }

  // Called for each exception that escapes a handler; logged as an error line.
  static void reportHandlerFailure(const Behaviour* b, const char* what);

 private:
  friend class Time;
  friend double detail::nowGameTime();
  friend double detail::nowRealTime();
  friend uint64_t detail::nowFrame();

  void fixedStep();
  void switchScene(int index, bool prepare);
  void advanceBackgroundLoad();
  void advanceSoonJobs();

  struct Clock {
    double time = 0, fixedTime = 0, unscaledTime = 0, delta = 0, unscaledDelta = 0;
    double accumulator = 0;
    float scale = 1;
    uint64_t frame = 0;
    bool inFixed = false;
  };

  EngineConfig config_;
  Clock clock_;
  std::unique_ptr<Scene> scene_;
  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder build;
    ScenePreparation prepare;
  };
  const SceneEntry* entry(int index) const;
  std::vector<SceneEntry> scenes_;
  int pendingScene_ = -1;
  std::shared_ptr<SceneLoad> asyncLoad_;
  int asyncScene_ = -1;
  std::unique_ptr<detail::PreparationRunner> asyncJobs_;  // works ahead on worker threads
  // prepareSoon's lists, oldest first, and how many of the first one's jobs were handed over.
  std::vector<std::unique_ptr<detail::PreparationRunner>> soonJobs_;
  size_t soonDone_ = 0;
  uint64_t soonAfterFrame_ = 0;  // none run until a frame past this one
  std::vector<std::shared_ptr<System>> systems_;
  bool quitRequested_ = false;
  bool drawing_ = true;
  Engine* previous_ = nullptr;
};

// Runs a handler of `b`; a failure that escapes it is logged as an error line and the frame goes
// on.
template <class Fn>
void runGuarded(const Behaviour* b, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Engine::reportHandlerFailure(b, e.what());
  } catch (...) {
    Engine::reportHandlerFailure(b, "unknown failure");
  }
}

// Shorthands for behaviours: they act on the current engine's scene.
Scene& activeScene();
GameObject* find(std::string_view name);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findAllWithTag(std::string_view tag);
template <class T>
T* findObjectOfType() {
  return activeScene().template findObjectOfType<T>();
}
// Copies a template (or any object) into the current scene; the copy is named after the original
// with "(Clone)" appended. Its behaviours start later, after the calling code has returned.
GameObject* instantiate(const Prefab& prefab);
GameObject* instantiate(const Prefab& prefab, Vec3 position);
GameObject* instantiate(const GameObject& original);
// Destroys the object (and its children) at the end of the frame, or after `delay` game seconds.
void destroy(GameObject* object, float delay = 0);

}  // namespace eng
