#include "eng/engine.h"

#include "preparation_runner.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "eng/input.h"

namespace eng {
namespace {
thread_local Engine* g_current = nullptr;

}  // namespace

namespace detail {
double nowGameTime() {
  if (!g_current) return 0;
  return g_current->clock_.inFixed ? g_current->clock_.fixedTime : g_current->clock_.time;
}
double nowRealTime() {
  return g_current ? g_current->clock_.unscaledTime : 0;
}
uint64_t nowFrame() {
  return g_current ? g_current->clock_.frame : 0;
}
}  // namespace detail

Engine::Engine(EngineConfig config) : config_(config), previous_(g_current) {
  g_current = this;
  Random::seed(config.seed);
  Input::reset();
}

Engine::~Engine() {
  if (scene_) {
    for (auto& s : systems_) s->onSceneUnloading(*scene_);
    scene_.reset();
  }
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("No engine is running");
  return *g_current;
}
bool Engine::exists() {
  return g_current != nullptr;
}

void Engine::reportHandlerFailure(const Behaviour* b, const char* what) {
  logError((b ? b->typeName() + ": " : std::string()) + what);
}

void Engine::registerScene(int index, std::string name, SceneBuilder build,
                           ScenePreparation prepare) {
  std::erase_if(scenes_, [&](const SceneEntry& e) { return e.index == index; });
  scenes_.push_back({index, std::move(name), std::move(build), std::move(prepare)});
}

std::vector<int> Engine::sceneIndices() const {
  std::vector<int> out;
  for (const auto& e : scenes_) out.push_back(e.index);
  return out;
}

const Engine::SceneEntry* Engine::entry(int index) const {
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const SceneEntry& e) { return e.index == index; });
  if (it == scenes_.end())
    throw std::out_of_range("Scene " + std::to_string(index) +
                            " cannot be loaded: no scene has that number");
  return &*it;
}

void Engine::loadScene(int index) {
  entry(index);
  pendingScene_ = index;
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(int index) {
  const SceneEntry* e = entry(index);
  std::vector<PreparationJob> jobs;
  if (e->prepare) jobs = e->prepare();
  asyncLoad_ = std::make_shared<SceneLoad>();
  asyncLoad_->jobsTotal = int(jobs.size());
  asyncScene_ = index;
  asyncJobs_.reset();  // a load it replaces finishes what its workers hold, and no more
  asyncJobs_ = std::make_unique<detail::PreparationRunner>(std::move(jobs));
  asyncJobs_->start();
  return asyncLoad_;
}

void Engine::loadSceneNow(int index) {
  loadScene(index);
  switchScene(index, true);
  pendingScene_ = -1;
}

namespace {
// The game-thread half of a job whose work ran on a worker. A failure in either half is one error
// line (after `what`, the scene or purpose it was for), and the job counts as done.
void handOver(const std::string& what, const PreparationJob& job,
              detail::PreparationRunner::Outcome outcome) {
  auto fail = [&](const std::string& why) {
    logError("Preparing " + what + ": " + job.name + " failed" +
             (why.empty() ? std::string() : ": " + why));
  };
  if (outcome.failed) return fail(outcome.what);
  if (!outcome.handOver) return;
  try {
    outcome.handOver();
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("");
  }
}
// One frame's share of preparation work. The work runs ahead on workers; a frame hands over what
// is done, in order, waiting for it within its budget. Without a budget it waits for exactly one
// job a frame, so a seed gives the same frames on any machine.
class FrameBudget {
 public:
  using Clock = detail::PreparationRunner::Clock;
  explicit FrameBudget(float seconds)
      : oneEachFrame_(seconds <= 0),
        deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds))) {}

  // Hands job i over once its work is done; false when it is not done within the budget.
  bool handOver(detail::PreparationRunner& jobs, size_t i, const std::string& what) {
    auto outcome = jobs.take(i, oneEachFrame_ ? Clock::time_point::max() : deadline_);
    if (!outcome.ready) return false;
    ::eng::handOver(what, jobs.job(i), std::move(outcome));
    return true;
  }
  bool spent() const { return oneEachFrame_ || Clock::now() >= deadline_; }

 private:
  bool oneEachFrame_;
  Clock::time_point deadline_;
};

}  // namespace

// Runs at the end of the frame, after drawing, so the frame that shows the progress is already on
// screen while the next piece of work runs.
void Engine::advanceBackgroundLoad() {
  SceneLoad& load = *asyncLoad_;
  if (load.progress >= 0.9f) return;
  const std::string what = "scene " + entry(asyncScene_)->name;
  FrameBudget budget(config_.preparationSecondsPerFrame);
  while (load.jobsDone < load.jobsTotal &&
         budget.handOver(*asyncJobs_, size_t(load.jobsDone), what)) {
    ++load.jobsDone;
    if (budget.spent()) break;
  }
  // Worked out in double and rounded once, so that progress / 0.9 in float gives back the share
  // done: 3 jobs of 10 read as 30%, not 29.
  load.progress = load.jobsDone >= load.jobsTotal
                      ? 0.9f
                      : float(0.9 * double(load.jobsDone) / double(load.jobsTotal));
#ifdef __GLIBC__
  // The workers painted in heaps of their own; what they freed goes back to the system now
  // rather than staying with threads that have nothing more to do.
  if (load.progress >= 0.9f && load.jobsTotal > 0) malloc_trim(0);
#endif
}

void Engine::prepareSoon(std::vector<PreparationJob> jobs) {
  if (jobs.empty()) return;
  soonJobs_.push_back(std::make_unique<detail::PreparationRunner>(std::move(jobs)));
  soonJobs_.back()->start();
  soonAfterFrame_ = clock_.frame + 1;
}

// Like a background load's step, for prepareSoon's jobs.
void Engine::advanceSoonJobs() {
  if (clock_.frame <= soonAfterFrame_) return;
  FrameBudget budget(config_.preparationSecondsPerFrame);
  while (!soonJobs_.empty()) {
    detail::PreparationRunner& jobs = *soonJobs_.front();
    if (!budget.handOver(jobs, soonDone_, "ahead")) break;
    if (++soonDone_ >= jobs.size()) {
      soonJobs_.erase(soonJobs_.begin());
      soonDone_ = 0;
    }
    if (budget.spent()) break;
  }
}

void Engine::switchScene(int index, bool prepare) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const SceneEntry& e) { return e.index == index; });
  if (it == scenes_.end()) return;
  // An immediate load prepares whatever a background load has not; a load in flight ends here. A
  // finished background load has run every job once, failed ones included: they are not retried.
  asyncLoad_.reset();
  asyncJobs_.reset();
  if (prepare && it->prepare) {
    detail::PreparationRunner jobs(it->prepare());
    for (size_t i = 0; i < jobs.size(); ++i) handOver("scene " + it->name, jobs.job(i), jobs.take(i));
  }
  if (scene_) {
    for (auto& s : systems_) s->onSceneUnloading(*scene_);
    scene_.reset();
  }
  scene_ = std::make_unique<Scene>(it->index, it->name);
  scene_->building_++;
  try {
    it->build(*scene_);
  } catch (const std::exception& e) {
    logError("Building scene " + it->name + " failed: " + e.what());
  }
  scene_->building_--;
  // Behaviours of the new scene are enabled in the order they were created, once all exist.
  std::vector<Behaviour*> order = scene_->behaviours_;
  for (auto* b : order)
    if (b) scene_->refreshEnabled(b);
}

void Engine::addSystem(std::shared_ptr<System> system) {
  systems_.push_back(std::move(system));
}

void Engine::dispatchContact(GameObject& a, GameObject& b, Vec2 point) {
  if (a.destroyRequested() || b.destroyRequested()) return;
  auto ca = a.control(), cb = b.control();
  auto deliver = [&](GameObject& self, GameObject& other,
                     const std::shared_ptr<detail::Control>& otherCtl) {
    for (auto* beh : self.getComponents<Behaviour>()) {
      if (!otherCtl->object) return;
      if (!beh->isActiveAndEnabled()) continue;
      Contact c{&other, point};
      runGuarded(beh, [&] { beh->onContact(c); });
    }
  };
  deliver(a, b, cb);
  if (ca->object && cb->object) deliver(b, a, ca);
}

void Engine::fixedStep() {
  Scene& s = *scene_;
  clock_.inFixed = true;
  clock_.fixedTime += Time::kFixedDeltaTime;
  s.runPendingStarts();
  for (size_t i = 0, n = s.behaviours_.size(); i < n; ++i) {
    Behaviour* b = s.behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) runGuarded(b, [&] { b->fixedUpdate(); });
  }
  for (auto& sys : systems_) sys->onFixedStep(*this, Time::kFixedDeltaTime);
  s.resumeRoutines(WaitKind::FixedStep);
  clock_.inFixed = false;
}

void Engine::frame(double realDeltaSeconds) {
  g_current = this;
  // Input edges fed before this frame belong to it; they are cleared once it ends.
  double real = std::max(0.0, realDeltaSeconds);
  clock_.unscaledDelta = std::min(real, double(Time::kMaximumDeltaTime));
  clock_.unscaledTime += clock_.unscaledDelta;
  clock_.delta = clock_.unscaledDelta * clock_.scale;
  clock_.time += clock_.delta;
  clock_.frame++;

  for (auto& sys : systems_) sys->onInput(*this);
  Input::latch();
  if (!scene_) {
    Input::beginFrame();
    return;
  }
  Scene& s = *scene_;
  s.runPendingStarts();

  clock_.accumulator += clock_.delta;
  while (clock_.accumulator + 1e-9 >= Time::kFixedDeltaTime) {
    clock_.accumulator -= Time::kFixedDeltaTime;
    fixedStep();
  }
  s.runPendingStarts();

  for (size_t i = 0, n = s.behaviours_.size(); i < n; ++i) {
    Behaviour* b = s.behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) runGuarded(b, [&] { b->update(); });
  }
  s.resumeRoutines(WaitKind::GameSeconds);
  s.runDueCalls(clock_.time);
  for (size_t i = 0, n = s.behaviours_.size(); i < n; ++i) {
    Behaviour* b = s.behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) runGuarded(b, [&] { b->lateUpdate(); });
  }
  for (auto& sys : systems_) sys->onAnimate(*this, float(clock_.delta));
  s.sweepDestroyed(clock_.time);
  if (drawing_)
    for (auto& sys : systems_) sys->onRender(*this);
  s.resumeRoutines(WaitKind::EndOfFrame);
  s.sweepDestroyed(clock_.time);
  s.compact();

  if (pendingScene_ >= 0) {
    int idx = pendingScene_;
    pendingScene_ = -1;
    switchScene(idx, true);
  } else if (asyncLoad_ && asyncLoad_->progress >= 0.9f) {
    auto load = asyncLoad_;
    switchScene(asyncScene_, false);
    load->done = true;
  } else if (asyncLoad_) {
    advanceBackgroundLoad();
  } else if (!soonJobs_.empty()) {
    advanceSoonJobs();
  }
  Input::beginFrame();
}

void Engine::run(int frames, double dt) {
  for (int i = 0; i < frames; ++i) frame(dt);
}

void Engine::runFor(double seconds, double dt) {
  double end = clock_.time + seconds - 1e-9;
  int guard = 0;
  while (clock_.time < end && guard++ < 10'000'000) frame(dt);
}

Scene& activeScene() {
  return Engine::current().scene();
}
GameObject* find(std::string_view name) {
  return activeScene().find(name);
}
GameObject* findWithTag(std::string_view tag) {
  return activeScene().findWithTag(tag);
}
std::vector<GameObject*> findAllWithTag(std::string_view tag) {
  return activeScene().findAllWithTag(tag);
}

GameObject* instantiate(const GameObject& original) {
  auto copy = original.cloneTree();
  copy->setName(original.name() + "(Clone)");
  return &activeScene().adopt(std::move(copy));
}
GameObject* instantiate(const Prefab& prefab) {
  return instantiate(prefab.root());
}
GameObject* instantiate(const Prefab& prefab, Vec3 position) {
  auto copy = prefab.root().cloneTree();
  copy->setName(prefab.root().name() + "(Clone)");
  copy->transform().setLocalPosition(position);
  return &activeScene().adopt(std::move(copy));
}

void destroy(GameObject* object, float delay) {
  if (!object || !object->scene()) return;
  object->scene()->requestDestroy(*object, delay > 0 ? detail::nowGameTime() + delay : -1.0);
}

}  // namespace eng
