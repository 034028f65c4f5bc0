/*
 * Keeps a tree of objects in step with the scene it belongs to. Children and components added to
 * an object inside a scene are indexed and registered there at once; outside a scene they are only
 * stored, and joinScene does that work later for the whole subtree. leaveScene undoes it. Copying
 * takes two passes: cloneRaw duplicates the tree, then cloneTree redirects references that pointed
 * inside the original to the matching parts of the copy.
 */
#include "eng/game_object.h"

#include <unordered_map>

#include "eng/log.h"
#include "eng/scene.h"

namespace eng {

Transform& Component::transform() const {
  return owner_->transform();
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_) scene_->refreshTree(*this);
}

GameObject* GameObject::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling. With children A and
// B, a match deep under A therefore wins over B itself.
GameObject* GameObject::findDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (auto* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

GameObject& GameObject::createChild(std::string name) {
  return addChild(std::make_unique<GameObject>(std::move(name)));
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
  GameObject& c = *child;
  c.parent_ = this;
  children_.push_back(std::move(child));
  if (scene_) {
    // While building_ is above zero, attachComponent registers behaviours without enabling them.
    // The subtree is thus fully joined before refreshTree looks at it. A counter rather than a
    // flag lets this nest inside a scene build.
    scene_->building_++;
    c.joinScene(scene_);
    scene_->building_--;
    scene_->refreshTree(c);
  }
  return c;
}

void GameObject::attachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (scene_) {
    scene_->indexComponent(raw);
    raw->onAttached(*scene_);
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
      scene_->registerBehaviour(b);
      if (!scene_->building_) scene_->refreshEnabled(b);
    }
  }
}

// Registers this object's components before its children's and enables nothing; that is left to
// the caller, once the whole subtree is in.
void GameObject::joinScene(Scene* s) {
  scene_ = s;
  for (auto& c : components_) {
    s->indexComponent(c.get());
    c->onAttached(*s);
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) s->registerBehaviour(b);
  }
  for (auto& ch : children_) ch->joinScene(s);
}

void GameObject::leaveScene() {
  if (!scene_) return;
  // Mirrors joinScene backwards: children first, then components from last to first. scene_ is
  // cleared last because each of these steps still needs it.
  for (auto& ch : children_) ch->leaveScene();
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
    if (auto* b = dynamic_cast<Behaviour*>(it->get())) scene_->unregisterBehaviour(b);
    (*it)->onDetached(*scene_);
    scene_->unindexComponent(it->get());
  }
  scene_ = nullptr;
}

bool GameObject::hasMethod(std::string_view method) const {
  for (const auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->hasMethod(method)) return true;
  return false;
}

bool GameObject::sendMessage(std::string_view method) {
  bool any = false;
  // Goes by index and reads the size again each round, because a called method may add components
  // and reallocate the vector. Components added that way get the message too.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) {
      try {
        // The call stands before `|| any` so that an earlier success cannot short-circuit it and
        // skip this behaviour.
        any = b->callMethod(method) || any;
      } catch (const std::exception& e) {
        logError(b->typeName() + "." + std::string(method) + ": " + e.what());
        // A method that threw was still found, so it counts as received.
        any = true;
      }
    }
  }
  return any;
}

std::unique_ptr<GameObject> GameObject::cloneRaw() const {
  auto copy = std::make_unique<GameObject>(name_);
  copy->tag_ = tag_;
  copy->activeSelf_ = activeSelf_;
  copy->transform_.localPosition_ = transform_.localPosition_;
  copy->transform_.localRotation_ = transform_.localRotation_;
  copy->transform_.localScale_ = transform_.localScale_;
  for (const auto& c : components_) {
    auto cc = c->clone();
    cc->owner_ = copy.get();
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& ch : children_) {
    auto cc = ch->cloneRaw();
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

namespace {
// Pairs the two trees by position, which relies on cloneRaw keeping components and children in the
// same number and order.
void mapControls(
    const GameObject& from, const GameObject& to,
    std::unordered_map<const detail::Control*, std::shared_ptr<detail::Control>>& map) {
  map[from.control().get()] = to.control();
  for (size_t i = 0; i < from.components().size(); ++i)
    map[from.components()[i]->control().get()] = to.components()[i]->control();
  for (size_t i = 0; i < from.children().size(); ++i)
    mapControls(*from.children()[i], *to.children()[i], map);
}
}  // namespace

std::unique_ptr<GameObject> GameObject::cloneTree() const {
  detail::CloneContext ctx;
  // The previous context is put back on both the normal and the throwing path, so a clone made
  // during another clone leaves the outer one's context in place.
  detail::CloneContext* previous = detail::activeCloneContext;
  detail::activeCloneContext = &ctx;
  std::unique_ptr<GameObject> copy;
  try {
    copy = cloneRaw();
  } catch (...) {
    detail::activeCloneContext = previous;
    throw;
  }
  detail::activeCloneContext = previous;

  std::unordered_map<const detail::Control*, std::shared_ptr<detail::Control>> map;
  mapControls(*this, *copy, map);
  for (detail::RefBase* r : ctx.refs) {
    auto it = map.find(r->control().get());
    // A reference to something outside the cloned tree has no entry in the map and keeps its
    // target.
    if (it != map.end()) r->retarget(it->second);
  }
  return copy;
}

}  // namespace eng
