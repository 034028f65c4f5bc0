#pragma once
// A named, tagged node of a scene (or of a template) with a transform, components and children.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/component.h"
#include "eng/transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  // Shows or hides the object. Showing an object that is already shown changes nothing.
  void setActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = getComponent<T>()) return p;
    for (const auto& ch : children_)
      if (auto* p = ch->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* p : getComponents<T>()) out.push_back(p);
    for (const auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Direct child by name, active or not.
  GameObject* child(std::string_view name) const;
  // Descendant by name, depth-first, active or not.
  GameObject* findDescendant(std::string_view name) const;
  GameObject& createChild(std::string name);
  GameObject& addChild(std::unique_ptr<GameObject> child);

  // The scene this object lives in; nullptr for template objects held by the resources.
  Scene* scene() const { return scene_; }

  // Calls the named method on every behaviour of this object that declares it; false if none did.
  bool sendMessage(std::string_view method);
  // Whether sendMessage(method) would reach a behaviour of this object; calls nothing.
  bool hasMethod(std::string_view method) const;

  // A deep copy: components (in order, with their fields), children, transform, tag, active flag.
  // Handles that pointed inside this tree point inside the copy.
  std::unique_ptr<GameObject> cloneTree() const;

 private:
  friend class Scene;
  friend class Transform;
  void attachComponent(std::unique_ptr<Component> c);
  std::unique_ptr<GameObject> cloneRaw() const;
  void joinScene(Scene* s);
  void leaveScene();

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
};

template <class T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}

}  // namespace eng
