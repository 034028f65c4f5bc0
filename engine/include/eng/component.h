#pragma once
// Components hang off game objects in the order they were added. Every component can be copied
// whole, which is how templates turn into scene objects.
#include <cstddef>
#include <memory>

#include "eng/object.h"

namespace eng {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}  // a copy belongs to no object until attached
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  template <class T>
  T* getComponent() const;

  // A copy of this component with every field, not yet on any object.
  virtual std::unique_ptr<Component> clone() const = 0;

  // Called when the component's object joins a scene (or the component is added to an object that
  // is in one), and before it leaves. Engine components use these to register with their system.
  virtual void onAttached(Scene&) {}
  virtual void onDetached(Scene&) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  size_t typeSlot_ = 0;  // position in the scene's per-type index
};

// Supplies clone() by copy construction: `class Foo : public ComponentT<Foo> {...}`.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace eng
