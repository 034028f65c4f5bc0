#pragma once
// A scene owns its objects. Loading another scene destroys them, and with them their routines and
// pending delayed calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "eng/game_object.h"

namespace eng {

class Prefab;
class Engine;

class Scene {
 public:
  Scene(int index, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int index() const { return index_; }
  const std::string& name() const { return name_; }

  GameObject& createObject(std::string name);
  // Places a detached tree (a copy of a template) in the scene as a root object.
  GameObject& adopt(std::unique_ptr<GameObject> root);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Searches see only objects active in their hierarchy.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // Type searches walk an index of the scene's components by their class, so they cost what they
  // find rather than what the scene holds. Results come grouped by class, each group in the order
  // its components joined the scene.
  template <class T>
  T* findObjectOfType() const {
    for (TypeBucket* b : bucketsMatching(typeid(T), &castsTo<T>))
      for (Component* c : b->items)
        if (c && c->owner_->activeInHierarchy()) return dynamic_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (TypeBucket* b : bucketsMatching(typeid(T), &castsTo<T>))
      for (Component* c : b->items)
        if (c && c->owner_->activeInHierarchy()) out.push_back(dynamic_cast<T*>(c));
    return out;
  }

  // Registry that engine components join while they are in the scene, so systems can walk all
  // sprites, bodies or sources without searching the tree.
  template <class T>
  void enlist(T* c) {
    registry_[typeid(T)].push_back(static_cast<Component*>(c));
  }
  template <class T>
  void delist(T* c) {
    auto& v = registry_[typeid(T)];
    for (auto& p : v)
      if (p == static_cast<Component*>(c)) p = nullptr;
    dirtyRegistry_ = true;
  }
  // Entries may be nullptr for components that left during this frame; cast with static_cast<T*>.
  template <class T>
  const std::vector<Component*>& registered() {
    return registry_[typeid(T)];
  }

  // Number of live behaviours and routines, for tests and benchmarks.
  size_t behaviourCount() const;
  size_t routineCount() const;
  // Delayed calls and delayed destructions still to come, for long-run checks.
  size_t delayedCallCount() const { return calls_.size(); }
  size_t delayedDestroyCount() const { return destroys_.size(); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;
  friend void destroy(GameObject*, float);

  struct RoutineEntry {
    Routine::Handle handle;
    std::shared_ptr<detail::Control> owner;  // the behaviour that owns it
    bool cancelled = false;
    bool running = false;
  };
  struct PendingCall {
    std::shared_ptr<detail::Control> owner;
    std::string method;
    double due;
    uint64_t order;
  };
  struct PendingDestroy {
    std::shared_ptr<detail::Control> object;
    double due;
  };

  // Every component of one most-derived class; nullptr where one left during this frame.
  struct TypeBucket {
    std::vector<Component*> items;
    size_t live = 0;
  };
  // Which classes' buckets a searched type matches; decided once per class from any instance.
  struct TypeMatch {
    std::vector<int8_t> verdict;  // per bucket: -1 undecided (it was empty), 0 no, 1 yes
    std::vector<TypeBucket*> buckets;
  };
  template <class T>
  static bool castsTo(Component* c) {
    return dynamic_cast<T*>(c) != nullptr;
  }
  const std::vector<TypeBucket*>& bucketsMatching(std::type_index type,
                                                  bool (*casts)(Component*)) const;
  void indexComponent(Component* c);
  void unindexComponent(Component* c);

  bool visitActive(const std::function<bool(GameObject&)>& fn) const;
  void registerBehaviour(Behaviour* b);
  void unregisterBehaviour(Behaviour* b);
  void requestStart(Behaviour* b);
  void refreshEnabled(Behaviour* b);
  void refreshTree(GameObject& o);
  void runPendingStarts();
  void startRoutine(Behaviour& owner, Routine r);
  void resume(size_t index);
  void resumeRoutines(WaitKind kind);
  void cancelRoutinesOf(const Behaviour& owner);
  void runDueCalls(double now);
  void sweepDestroyed(double now);
  void destroyTree(GameObject& o);
  void compact();
  void destroyEverything();
  void requestDestroy(GameObject& o, double due);

  int index_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Behaviour*> behaviours_;  // in the order they joined; nullptr once gone
  std::vector<Behaviour*> pendingStarts_;
  std::vector<Behaviour*> startBatch_;
  std::vector<RoutineEntry> routines_;
  std::vector<PendingCall> calls_;
  std::vector<PendingDestroy> destroys_;
  std::unordered_map<std::type_index, std::vector<Component*>> registry_;
  std::vector<std::unique_ptr<TypeBucket>> buckets_;  // in the order their classes first joined
  std::unordered_map<std::type_index, TypeBucket*> bucketOf_;
  mutable std::unordered_map<std::type_index, TypeMatch> matches_;
  bool dirtyIndex_ = false;
  uint64_t callOrder_ = 0;
  int building_ = 0;  // > 0 while a scene builder or a copy is being put in place
  bool dirtyRegistry_ = false;
  bool sweeping_ = false;
};

}  // namespace eng
