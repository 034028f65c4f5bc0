#pragma once
// Liveness-checked handles. Behaviours keep references to other objects across frames; a reference
// to something destroyed must read as absent instead of dangling, so nothing outside the scene
// holds raw pointers for longer than a handler call.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Object;

namespace detail {
struct Control {
  Object* object = nullptr;       // cleared when the object is destroyed
  bool destroyRequested = false;  // set at the request, before the end-of-frame sweep
};
class RefBase;
// While a template is being copied, every handle copied along is noted so that handles pointing
// inside the template can be redirected to the matching part of the copy.
struct CloneContext {
  std::vector<RefBase*> refs;
};
extern thread_local CloneContext* activeCloneContext;
}  // namespace detail

// Thrown when a handler uses a handle whose object no longer exists. Handlers that guard their work
// catch it like any other failure; the engine catches what escapes and logs it.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Base of everything that lives in a scene: game objects and their components.
class Object {
 public:
  Object() : control_(std::make_shared<detail::Control>()) { control_->object = this; }
  // A copy is a new object with its own identity.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { control_->object = nullptr; }

  // True once destruction has been requested (the object still exists until the end of the frame).
  bool destroyRequested() const { return control_->destroyRequested; }
  const std::shared_ptr<detail::Control>& control() const { return control_; }

 private:
  std::shared_ptr<detail::Control> control_;
};

namespace detail {
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(std::shared_ptr<Control> c) : control_(std::move(c)) {}
  RefBase(const RefBase& o) : control_(o.control_) {
    if (activeCloneContext) activeCloneContext->refs.push_back(this);
  }
  RefBase& operator=(const RefBase& o) {
    control_ = o.control_;
    return *this;
  }
  RefBase(RefBase&&) noexcept = default;
  RefBase& operator=(RefBase&&) noexcept = default;

  Object* object() const { return control_ ? control_->object : nullptr; }
  const std::shared_ptr<Control>& control() const { return control_; }
  void retarget(std::shared_ptr<Control> c) { control_ = std::move(c); }

 protected:
  std::shared_ptr<Control> control_;
};
}  // namespace detail

template <class T>
class Ref : public detail::RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(p ? static_cast<const Object*>(p)->control() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(o) {}

  // The object, or nullptr once it is gone.
  T* get() const { return object() ? static_cast<T*>(object()) : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p)
      throw MissingReference("The object of type '" + typeName() +
                             "' has been destroyed or was never set");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  static std::string typeName();
};

std::string demangle(const char* mangled);

template <class T>
std::string Ref<T>::typeName() {
  return demangle(typeid(T).name());
}

}  // namespace eng
