#pragma once
// Behaviours: components with handlers that the engine calls (see docs/engine.md for the order).
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "eng/component.h"
#include "eng/contact.h"
#include "eng/input.h"
#include "eng/routine.h"

namespace eng {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
  ~Behaviour() override = default;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object active in its hierarchy: the only state in which handlers run.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Handlers. start runs once, before the first update or fixedUpdate, and never inside the code
  // that created the object. onEnable runs each time the behaviour becomes active and enabled.
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onContact(const Contact&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}

  // Methods a behaviour lets others call by name (delayed calls, animation events, messages).
  // Override with `return callNamed(this, name, {{"reset", &Foo::reset}, ...});`.
  virtual bool callMethod(std::string_view name);
  // Routines a behaviour lets others start by name.
  virtual std::optional<Routine> routineNamed(std::string_view name);
  // Whether callMethod or routineNamed know the name, asked without running anything: the tables
  // of callNamed and routineNamedIn answer instead of calling. Checks of the scenes' wiring use it.
  bool hasMethod(std::string_view name);
  bool hasRoutine(std::string_view name);

  // Calls the named method after `delay` seconds of game time. Pending calls pause with game time
  // and end only with this behaviour's object. An unknown name is logged as an error.
  void invoke(std::string_view method, float delay);
  // Starts a routine owned by this behaviour; it runs at once up to its first wait.
  void startRoutine(Routine routine);
  // Starts a routine by name; false (and an error line) if this behaviour has none of that name.
  bool startRoutine(std::string_view name);
  void stopAllRoutines();

  // The class name, for log lines.
  std::string typeName() const;

 private:
  friend class Scene;
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool started_ = false;
  bool notifiedEnabled_ = false;  // last state reported through onEnable/onDisable
};

// Base for game behaviours: `class PlayerScript : public eng::Script<PlayerScript> {...}`.
template <class Derived>
using Script = ComponentT<Derived, Behaviour>;

namespace detail {
// Set while hasMethod/hasRoutine ask: a matching table entry then answers without being called.
inline thread_local bool askingNames = false;
}  // namespace detail

template <class T>
struct NamedMethod {
  const char* name;
  void (T::*fn)();
};

template <class T>
bool callNamed(T* self, std::string_view name, std::initializer_list<NamedMethod<T>> table) {
  for (const auto& m : table) {
    if (name == m.name) {
      if (!detail::askingNames) (self->*m.fn)();
      return true;
    }
  }
  return false;
}

template <class T>
struct NamedRoutine {
  const char* name;
  Routine (T::*fn)();
};

template <class T>
std::optional<Routine> routineNamedIn(T* self, std::string_view name,
                                      std::initializer_list<NamedRoutine<T>> table) {
  for (const auto& m : table) {
    if (name == m.name) return detail::askingNames ? Routine{} : (self->*m.fn)();
  }
  return std::nullopt;
}

}  // namespace eng
