/*
 * Gives a component its on/off switch, delayed calls by method name and routines. The component
 * holds little itself: delayed calls and routines are handed to the scene of its game object, and
 * without a scene those requests are dropped. Names are resolved through two virtual lookups whose
 * defaults know no name.
 */
#include "eng/behaviour.h"

#include "eng/engine.h"
#include "eng/game_object.h"
#include "eng/scene.h"

namespace eng {

void Behaviour::setEnabled(bool on) {
  // An unchanged value returns early, so the scene is told only about real switches.
  if (enabled_ == on) return;
  enabled_ = on;
  if (Scene* s = gameObject().scene()) s->refreshEnabled(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject().activeInHierarchy();
}

bool Behaviour::callMethod(std::string_view) {
  return false;
}

std::optional<Routine> Behaviour::routineNamed(std::string_view) {
  return std::nullopt;
}

namespace {
// Sets the asking flag for one question, and clears it again even when an override throws.
template <class F>
bool ask(F&& question) {
  struct Flag {
    Flag() { detail::askingNames = true; }
    ~Flag() { detail::askingNames = false; }
  } flag;
  try {
    return question();
  } catch (...) {
    // A lookup that throws counts as a no.
    return false;
  }
}
}  // namespace

// Runs the same lookup as a real call, but with the asking flag raised.
bool Behaviour::hasMethod(std::string_view name) {
  return ask([&] { return callMethod(name); });
}

bool Behaviour::hasRoutine(std::string_view name) {
  return ask([&] { return routineNamed(name).has_value(); });
}

void Behaviour::invoke(std::string_view method, float delay) {
  Scene* s = gameObject().scene();
  if (!s) return;
  // The due time is absolute game time, and the running number records the order in which calls
  // were made.
  s->calls_.push_back(
      {control(), std::string(method), detail::nowGameTime() + double(delay), s->callOrder_++});
}

void Behaviour::startRoutine(Routine routine) {
  Scene* s = gameObject().scene();
  if (!s || !routine) return;
  s->startRoutine(*this, std::move(routine));
}

// An unknown name is logged and gives false.
bool Behaviour::startRoutine(std::string_view name) {
  std::optional<Routine> r = routineNamed(name);
  if (!r) {
    logError("Routine '" + std::string(name) + "' is not a routine of " + typeName());
    return false;
  }
  startRoutine(std::move(*r));
  return true;
}

void Behaviour::stopAllRoutines() {
  if (Scene* s = gameObject().scene()) s->cancelRoutinesOf(*this);
}

std::string Behaviour::typeName() const {
  return demangle(typeid(*this).name());
}

}  // namespace eng
