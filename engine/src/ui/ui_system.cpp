/*
 * Turns pointer states into presses, drags and clicks on the interface, and hooks its drawing into
 * the render system as an overlay. A press finds the topmost raycast target and its handler and
 * keeps that object in presses_ under the pointer's id; drags and the release then go to this
 * object wherever the pointer moves. A click needs the release to land on the same handler.
 */
#include <algorithm>
#include <exception>

#include "eng/animation.h"
#include "eng/input.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {
namespace {

// Widgets whose colour an animator's colour keys drive.
bool applyWidgetColor(GameObject& o, Color c) {
  bool applied = false;
  for (auto* img : o.getComponents<Image>()) {
    img->setColor(c);
    applied = true;
  }
  for (auto* txt : o.getComponents<Text>()) {
    txt->setColor(c);
    applied = true;
  }
  return applied;
}

}  // namespace

UISystem::UISystem() : alive_(std::make_shared<int>(0)) {
  // Registers the colour hook once for the process, however many systems are built.
  static const bool hooked = [] {
    Animator::addColorHook(applyWidgetColor);
    return true;
  }();
  (void)hooked;
}

UISystem::~UISystem() = default;

void UISystem::connect(Engine& engine) {
  // Runs on each input and render pass until the render system exists; the flag then keeps the
  // overlay from being added twice.
  if (connected_) return;
  auto* render = engine.system<RenderSystem>();
  if (!render) return;
  connected_ = true;
  std::weak_ptr<int> alive = alive_;
  Engine* owner = &engine;
  render->addOverlay([this, alive, owner](Graphics& g) {
    // The overlay may be called after this system is gone; the weak pointer expires with alive_,
    // so it is tested before anything else is touched.
    if (alive.expired() || !owner->hasScene()) return;
    draw(owner->scene(), g);
  });
}

GameObject* UISystem::hitTest(Scene& scene, Vec2 screenPos) const {
  std::vector<detail::Node> nodes;
  detail::collectNodes(scene, detail::currentViewSize(), nodes);
  // Nodes are in draw order, so going backwards finds the topmost first.
  for (size_t i = nodes.size(); i-- > 0;) {
    const auto& n = nodes[i];
    if (n.screen.contains(screenPos) && detail::isRaycastTarget(*n.object)) return n.object;
  }
  return nullptr;
}

GameObject* UISystem::handlerFor(GameObject* hit) const {
  return detail::handlerFor(hit);
}

void UISystem::press(Scene& scene, const Pointer& p) {
  // A second down for an id already pressed ends the old press first, with a pointer-up and no
  // click, so an id has one entry at most.
  if (std::any_of(presses_.begin(), presses_.end(),
                  [&](const Press& x) { return x.pointer == p.id; }))
    release(scene, p.id, p.position, false);
  GameObject* target = handlerFor(hitTest(scene, p.position));
  if (!target) return;
  presses_.push_back({p.id, p.position, Ref<GameObject>(target)});
  PointerEvent e{p.id, p.position};
  for (Behaviour* b : target->getComponents<Behaviour>())
    if (b->isActiveAndEnabled()) runGuarded(b, [&] { b->onPointerDown(e); });
}

void UISystem::drag(const Pointer& p) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& x) { return x.pointer == p.id; });
  if (it == presses_.end()) return;
  it->position = p.position;
  GameObject* target = it->target.get();
  if (!target || !target->activeInHierarchy()) return;
  PointerEvent e{p.id, p.position};
  for (const auto& c : target->components()) {
    auto* handler = dynamic_cast<PointerDragHandler*>(c.get());
    if (!handler) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && !b->isActiveAndEnabled()) continue;
    runGuarded(b, [&] { handler->onPointerDrag(e); });
  }
}

void UISystem::release(Scene& scene, int64_t pointer, Vec2 position, bool canClick) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& x) { return x.pointer == pointer; });
  if (it == presses_.end()) return;
  GameObject* target = it->target.get();
  // Removed before the handlers run, so one that changes presses_ cannot invalidate an iterator
  // still in use.
  presses_.erase(it);
  if (!target) return;
  // Decided before the pointer-up handlers run: they may hide what the finger was over.
  bool clicked = canClick && handlerFor(hitTest(scene, position)) == target;
  PointerEvent e{pointer, position};
  for (Behaviour* b : target->getComponents<Behaviour>())
    if (b->isActiveAndEnabled()) runGuarded(b, [&] { b->onPointerUp(e); });
  if (!clicked) return;
  if (auto* button = target->getComponent<Button>();
      button && button->isActiveAndEnabled() && button->interactable())
    button->click();
}

void UISystem::onInput(Engine& engine) {
  connect(engine);
  if (!engine.hasScene()) {
    presses_.clear();
    return;
  }
  Scene& scene = engine.scene();
  const std::vector<Pointer> pointers = Input::pointers();
  for (const Pointer& p : pointers) {
    // Down and up may both be set in one pass: a quick tap is pressed and then released here, and
    // can still click.
    if (p.down)
      press(scene, p);
    else if (p.held)
      drag(p);
    if (p.up) release(scene, p.id, p.position, true);
  }
  // A pointer that vanished without lifting (input reset, window lost) still ends its press.
  for (size_t i = presses_.size(); i-- > 0;) {
    // Copied because release erases the entry; counting down keeps the remaining indexes valid.
    int64_t id = presses_[i].pointer;
    bool present =
        std::any_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == id; });
    if (!present) release(scene, id, presses_[i].position, false);
  }
}

void UISystem::onRender(Engine& engine) {
  connect(engine);
}

void UISystem::onSceneUnloading(Scene&) {
  // Presses end here without a pointer-up or a click.
  presses_.clear();
}

}  // namespace eng::ui
