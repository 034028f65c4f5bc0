#include "eng/engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "eng/input.h"

namespace eng {
namespace {
Engine* g_current = nullptr;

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

void Engine::registerScene(int index, std::string name, SceneBuilder build) {
  std::erase_if(scenes_, [&](const SceneEntry& e) { return e.index == index; });
  scenes_.push_back({index, std::move(name), std::move(build)});
}

void Engine::loadScene(int index) {
  if (std::none_of(scenes_.begin(), scenes_.end(),
                   [&](const SceneEntry& e) { return e.index == index; }))
    throw std::out_of_range("Scene " + std::to_string(index) +
                            " cannot be loaded: no scene has that number");
  pendingScene_ = index;
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(int index) {
  if (std::none_of(scenes_.begin(), scenes_.end(),
                   [&](const SceneEntry& e) { return e.index == index; }))
    throw std::out_of_range("Scene " + std::to_string(index) +
                            " cannot be loaded: no scene has that number");
  asyncLoad_ = std::make_shared<SceneLoad>();
  asyncScene_ = index;
  asyncElapsed_ = 0;
  return asyncLoad_;
}

void Engine::loadSceneNow(int index) {
  loadScene(index);
  switchScene(index);
  pendingScene_ = -1;
}

void Engine::switchScene(int index) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const SceneEntry& e) { return e.index == index; });
  if (it == scenes_.end()) return;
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
  for (auto& sys : systems_) sys->onRender(*this);
  s.resumeRoutines(WaitKind::EndOfFrame);
  s.sweepDestroyed(clock_.time);
  s.compact();

  if (asyncLoad_) {
    asyncElapsed_ += clock_.unscaledDelta;
    float secs = std::max(1e-3f, config_.backgroundLoadSeconds);
    asyncLoad_->progress = std::min(0.9f, float(0.9 * asyncElapsed_ / secs));
  }
  if (pendingScene_ >= 0) {
    int idx = pendingScene_;
    pendingScene_ = -1;
    switchScene(idx);
  } else if (asyncLoad_ && asyncLoad_->progress >= 0.9f) {
    auto load = asyncLoad_;
    int idx = asyncScene_;
    asyncLoad_.reset();
    switchScene(idx);
    load->done = true;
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
