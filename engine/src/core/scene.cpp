/*
 * Owns the live object trees and drives their behaviours: enabling, starting, routines, delayed
 * calls and destruction. Objects enter through adopt and leave through destroyTree, which runs the
 * handlers before freeing them. Handlers can change the scene in the middle of a walk, so
 * departures leave null slots or cancelled entries until compact closes the gaps. It shifts
 * indices, so it must not run during such a walk. Control blocks outlive their objects and tell
 * queued work whether its target still exists.
 */
#include "eng/scene.h"

#include <algorithm>

#include "eng/engine.h"

namespace eng {
namespace {
// Waits are given in float seconds; compare with a tolerance well below one frame.
constexpr double kTimeEpsilon = 1e-5;

void collectBehaviours(GameObject& o, std::vector<Behaviour*>& out) {
  for (auto& c : o.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  for (auto& ch : o.children()) collectBehaviours(*ch, out);
}
}  // namespace

Scene::Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}

Scene::~Scene() {
  destroyEverything();
}

GameObject& Scene::createObject(std::string name) {
  return adopt(std::make_unique<GameObject>(std::move(name)));
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> root) {
  GameObject& r = *root;
  roots_.push_back(std::move(root));
  building_++;
  r.joinScene(this);
  building_--;
  if (!building_) refreshTree(r);
  return r;
}

// Goes depth first, parents before children. An inactive object hides its whole subtree but the
// walk goes on, while false from fn ends it everywhere and is returned.
bool Scene::visitActive(const std::function<bool(GameObject&)>& fn) const {
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (!o.activeSelf()) return true;
    if (!fn(o)) return false;
    for (auto& ch : o.children())
      if (!walk(*ch)) return false;
    return true;
  };
  for (auto& r : roots_)
    if (!walk(*r)) return false;
  return true;
}

GameObject* Scene::find(std::string_view name) const {
  GameObject* found = nullptr;
  visitActive([&](GameObject& o) {
    if (o.name() == name) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  visitActive([&](GameObject& o) {
    if (o.tag() == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  visitActive([&](GameObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return true;
  });
  return out;
}

void Scene::indexComponent(Component* c) {
  auto& slot = bucketOf_[typeid(*c)];
  if (!slot) {
    buckets_.push_back(std::make_unique<TypeBucket>());
    slot = buckets_.back().get();
  }
  c->typeSlot_ = slot->items.size();
  slot->items.push_back(c);
  slot->live++;
}

// Must run while the component still has its full dynamic type, since typeid inside a base
// destructor would name the base and look up the wrong bucket. The slot is nulled, not erased, so
// other components' typeSlot_ values stay right.
void Scene::unindexComponent(Component* c) {
  auto it = bucketOf_.find(typeid(*c));
  if (it == bucketOf_.end()) return;
  auto& items = it->second->items;
  if (c->typeSlot_ < items.size() && items[c->typeSlot_] == c) {
    items[c->typeSlot_] = nullptr;
    it->second->live--;
    dirtyIndex_ = true;
  }
}

// Asks casts once per bucket and caches the verdict for the type: -1 undecided, 0 no, 1 yes. One
// live sample is enough, as all items in a bucket share one exact class. A bucket with none live
// stays at -1 and is tried again next call. Callers must skip null items.
const std::vector<Scene::TypeBucket*>& Scene::bucketsMatching(std::type_index type,
                                                              bool (*casts)(Component*)) const {
  TypeMatch& m = matches_[type];
  m.verdict.resize(buckets_.size(), -1);
  bool added = false;
  for (size_t i = 0; i < m.verdict.size(); ++i) {
    if (m.verdict[i] >= 0) continue;
    TypeBucket* b = buckets_[i].get();
    if (!b->live) continue;
    Component* sample =
        *std::find_if(b->items.begin(), b->items.end(), [](Component* c) { return c != nullptr; });
    m.verdict[i] = casts(sample) ? 1 : 0;
    if (m.verdict[i]) {
      m.buckets.push_back(b);
      added = true;
    }
  }
  if (added) {
    // Keep the buckets in the order their classes joined, whenever each was decided.
    std::unordered_map<const TypeBucket*, size_t> order;
    // If buckets 0 and 2 matched while 1 was empty, a later match of 1 gives 0, 2, 1, which is
    // sorted back to 0, 1, 2.
    for (size_t i = 0; i < buckets_.size(); ++i) order[buckets_[i].get()] = i;
    std::sort(m.buckets.begin(), m.buckets.end(),
              [&](const TypeBucket* a, const TypeBucket* b) { return order[a] < order[b]; });
  }
  return m.buckets;
}

size_t Scene::behaviourCount() const {
  return size_t(std::count_if(behaviours_.begin(), behaviours_.end(),
                              [](Behaviour* b) { return b != nullptr; }));
}

size_t Scene::routineCount() const {
  return size_t(std::count_if(routines_.begin(), routines_.end(),
                              [](const RoutineEntry& e) { return e.handle && !e.cancelled; }));
}

void Scene::registerBehaviour(Behaviour* b) {
  behaviours_.push_back(b);
  requestStart(b);
}

void Scene::unregisterBehaviour(Behaviour* b) {
  for (auto& p : behaviours_)
    if (p == b) p = nullptr;
  for (auto& p : pendingStarts_)
    if (p == b) p = nullptr;
  for (auto& p : startBatch_)
    if (p == b) p = nullptr;
}

void Scene::requestStart(Behaviour* b) {
  if (!b->started_) pendingStarts_.push_back(b);
}

// Compares the present state with the one last reported, so a handler fires only on a change. The
// flag is set before the handler runs, so a nested refresh does not repeat it. The start is only
// queued here.
void Scene::refreshEnabled(Behaviour* b) {
  bool now = b->isActiveAndEnabled();
  if (now == b->notifiedEnabled_) return;
  b->notifiedEnabled_ = now;
  if (now) {
    requestStart(b);
    runGuarded(b, [&] { b->onEnable(); });
  } else {
    runGuarded(b, [&] { b->onDisable(); });
  }
}

void Scene::refreshTree(GameObject& o) {
  std::vector<Behaviour*> bs;
  collectBehaviours(o, bs);
  // A handler may destroy or hide other objects; only act on behaviours still registered.
  auto ctl = std::vector<std::shared_ptr<detail::Control>>();
  ctl.reserve(bs.size());
  // The control can still be read after a handler has freed its behaviour; testing bs[i] itself
  // would touch freed memory.
  for (auto* b : bs) ctl.push_back(b->control());
  for (size_t i = 0; i < bs.size(); ++i)
    if (ctl[i]->object && bs[i]->gameObject().scene() == this) refreshEnabled(bs[i]);
}

// Repeats until the queue is empty, so behaviours queued by a start() are handled in the same
// call. One may be queued twice, on registering and on enabling; started_ makes the second entry a
// no-op.
void Scene::runPendingStarts() {
  while (!pendingStarts_.empty()) {
    // The batch stays a member so that behaviours leaving during a start are cleared from it too.
    startBatch_.clear();
    startBatch_.swap(pendingStarts_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Behaviour* b = startBatch_[i];
      if (!b || b->started_ || !b->isActiveAndEnabled())
        continue;  // asked again when shown or enabled
      b->started_ = true;
      runGuarded(b, [&] { b->start(); });
    }
    startBatch_.clear();
  }
}

void Scene::startRoutine(Behaviour& owner, Routine r) {
  routines_.push_back({r.release(), owner.control(), false, false});
  resume(routines_.size() - 1);
}

// Works by index throughout, because the body may start other routines and make routines_
// reallocate, which would leave a reference dangling.
void Scene::resume(size_t i) {
  Routine::Handle h = routines_[i].handle;
  if (!h || routines_[i].cancelled || routines_[i].running) return;
  h.promise().wait = {};
  // While this is set, cancelRoutinesOf only marks the entry, since a coroutine frame must not be
  // destroyed as it executes. The last branch frees it once the body has suspended.
  routines_[i].running = true;
  h.resume();
  routines_[i].running = false;
  if (h.done()) {
    if (h.promise().error) {
      auto* owner = static_cast<Behaviour*>(routines_[i].owner->object);
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        Engine::reportHandlerFailure(owner, e.what());
      } catch (...) {
        Engine::reportHandlerFailure(owner, "unknown failure in a routine");
      }
    }
    h.destroy();
    routines_[i].handle = {};
  } else if (routines_[i].cancelled) {
    h.destroy();
    routines_[i].handle = {};
  }
}

void Scene::resumeRoutines(WaitKind kind) {
  Engine& e = Engine::current();
  (void)e;
  double now = detail::nowGameTime();
  double real = detail::nowRealTime();
  uint64_t frame = detail::nowFrame();
  // The count is fixed up front, as routines started during the pass have already had their first
  // run in startRoutine. A wait until 2.0 is due at 1.999995, since adding 1e-5 passes it; a frame
  // wait holding 10 needs frame 11.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& entry = routines_[i];
    if (!entry.handle || entry.cancelled) continue;
    if (!entry.owner->object) continue;  // swept below
    const WaitState& w = entry.handle.promise().wait;
    bool due = false;
    switch (kind) {
      case WaitKind::FixedStep:
        due = w.kind == WaitKind::FixedStep;
        break;
      case WaitKind::EndOfFrame:
        due = w.kind == WaitKind::EndOfFrame;
        break;
      default:
        due = (w.kind == WaitKind::GameSeconds && now + kTimeEpsilon >= w.until) ||
              (w.kind == WaitKind::RealSeconds && real + kTimeEpsilon >= w.until) ||
              (w.kind == WaitKind::Frame && frame > w.frame) || w.kind == WaitKind::None;
        break;
    }
    if (due) resume(i);
  }
}

void Scene::cancelRoutinesOf(const Behaviour& owner) {
  for (auto& e : routines_) {
    if (e.handle && e.owner.get() == owner.control().get()) {
      e.cancelled = true;
      if (!e.running) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
}

void Scene::runDueCalls(double now) {
  // Due calls are moved out before any runs, so a method may schedule more without upsetting the
  // loop. They run by due time, then by order when times are equal.
  std::vector<PendingCall> due;
  auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const PendingCall& c) {
    return !(now + kTimeEpsilon >= c.due);
  });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
  calls_.erase(split, calls_.end());
  std::stable_sort(due.begin(), due.end(), [](const PendingCall& a, const PendingCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& c : due) {
    auto* b = static_cast<Behaviour*>(c.owner->object);
    if (!b) continue;  // its object is gone, and the call with it
    bool known = false;
    runGuarded(b, [&] { known = b->callMethod(c.method); });
    if (!known) logError("Delayed call '" + c.method + "' is not a method of " + b->typeName());
  }
}

// A negative due means the next sweep, and the whole subtree is marked at once so it reads as
// doomed until then. Otherwise the marking is left to destroyTree.
void Scene::requestDestroy(GameObject& o, double due) {
  if (due < 0) {
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
      g.control()->destroyRequested = true;
      for (auto& ch : g.children()) mark(*ch);
    };
    mark(o);
  }
  destroys_.push_back({o.control(), due});
}

void Scene::sweepDestroyed(double now) {
  if (destroys_.empty()) return;
  sweeping_ = true;
  // Collected first, since handlers run by destroyTree may add to destroys_. The object is tested
  // again before use, because an earlier tree in the list may have held it as a child.
  std::vector<std::shared_ptr<detail::Control>> doomed;
  for (auto& d : destroys_) {
    if (d.object->object && now + kTimeEpsilon >= d.due) {
      doomed.push_back(d.object);
      d.object = nullptr;
    }
  }
  std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object || !d.object->object; });
  for (auto& c : doomed) {
    if (auto* o = static_cast<GameObject*>(c->object)) destroyTree(*o);
  }
  sweeping_ = false;
}

// Handlers run while the tree is still whole and attached, onDisable before onDestroy. Routines
// are cancelled after them, so one started in a handler goes too. The object is freed when owned
// leaves scope, with the sibling list already consistent.
void Scene::destroyTree(GameObject& o) {
  std::vector<Behaviour*> bs;
  collectBehaviours(o, bs);
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    g.control()->destroyRequested = true;
    for (auto& ch : g.children()) mark(*ch);
  };
  mark(o);
  for (auto* b : bs) {
    if (b->notifiedEnabled_) {
      b->notifiedEnabled_ = false;
      runGuarded(b, [&] { b->onDisable(); });
    }
    runGuarded(b, [&] { b->onDestroy(); });
  }
  for (auto* b : bs) cancelRoutinesOf(*b);
  o.leaveScene();
  // Detach from the tree; destroying the unique_ptr clears every handle to it.
  std::unique_ptr<GameObject> owned;
  if (GameObject* p = o.parent()) {
    auto& sib = p->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == &o) {
        owned = std::move(*it);
        sib.erase(it);
        break;
      }
  } else {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
      if (it->get() == &o) {
        owned = std::move(*it);
        roots_.erase(it);
        break;
      }
  }
}

void Scene::compact() {
  std::erase(behaviours_, nullptr);
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
  std::erase_if(calls_, [](const PendingCall& c) { return !c.owner->object; });
  if (dirtyIndex_) {
    for (auto& b : buckets_) {
      if (b->live == b->items.size()) continue;
      std::erase(b->items, nullptr);
      // Erasing shifts items down: in A, null, C, component C moves from slot 2 to 1. With a stale
      // number, unindexComponent would not match it and would leave its pointer behind.
      for (size_t i = 0; i < b->items.size(); ++i) b->items[i]->typeSlot_ = i;
    }
    dirtyIndex_ = false;
  }
  if (dirtyRegistry_) {
    for (auto& [k, v] : registry_) std::erase(v, nullptr);
    dirtyRegistry_ = false;
  }
}

// The loop checks roots_ afresh each time, so roots added by onDestroy handlers are destroyed as
// well.
void Scene::destroyEverything() {
  while (!roots_.empty()) destroyTree(*roots_.back());
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
  calls_.clear();
  destroys_.clear();
  behaviours_.clear();
  pendingStarts_.clear();
}

}  // namespace eng
