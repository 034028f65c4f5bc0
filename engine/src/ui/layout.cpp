/*
 * Works out where interface objects lie, from the outermost canvas down. Each frame pairs a
 * rectangle in unscaled local units with a mapping to the canvas, and the view then takes canvas
 * units to the screen. A whole scene can be collected in one walk, or a single object placed by
 * following its parents; both build on the same child step, so they agree. The remaining functions
 * decide which objects can be hit and which one handles a pointer.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>

#include "eng/scene.h"

namespace eng::ui::detail {

View viewFor(const Canvas& canvas, Vec2 screenSize) {
  return {screenSize, canvas.scaleFactor(screenSize)};
}

Frame rootFrame(const View& view) {
  Vec2 size = view.canvasSize();
  return {{0, 0, size.x, size.y}, {}};
}

Frame childFrame(const GameObject& child, const Frame& parent) {
  const Rect& p = parent.local;
  Vec3 scale3 = child.transform().localScale();
  Vec2 scale{scale3.x, scale3.y};
  Vec2 nudge = child.transform().localPosition().xy();
  // The child's rectangle lives in the parent's own frame, which the parent's mapping (already
  // including the parent's scale) takes to the canvas.
  Mapping parentMap = parent.toCanvas;
  Rect r;
  Vec2 pivotPoint;
  if (auto* rt = child.getComponent<RectTransform>()) {
    Vec2 aMin{p.x + rt->anchorMin.x * p.w, p.y + rt->anchorMin.y * p.h};
    Vec2 aMax{p.x + rt->anchorMax.x * p.w, p.y + rt->anchorMax.y * p.h};
    // The size is the span between the anchors plus sizeDelta. In a parent 400 wide starting at 0,
    // anchors 0.25 and 0.75 give 100 to 300, and a sizeDelta of 20 makes the width 220. With the
    // pivot at 0.5 and no offset, the left edge is 200 - 110 = 90.
    Vec2 size{aMax.x - aMin.x + rt->sizeDelta.x, aMax.y - aMin.y + rt->sizeDelta.y};
    Vec2 reference{aMin.x + (aMax.x - aMin.x) * rt->pivot.x,
                   aMin.y + (aMax.y - aMin.y) * rt->pivot.y};
    pivotPoint = reference + rt->anchoredPosition + nudge;
    r = {pivotPoint.x - size.x * rt->pivot.x, pivotPoint.y - size.y * rt->pivot.y, size.x, size.y};
  } else {
    // Without a RectTransform the object takes its parent's whole size, shifted by its local
    // position.
    r = {p.x + nudge.x, p.y + nudge.y, p.w, p.h};
    pivotPoint = r.center();
  }
  // The scale goes into the mapping and leaves the rectangle's size alone; scaling about the pivot
  // keeps that point in place.
  return {r, parentMap.scaledAbout(pivotPoint, scale)};
}

Rect canvasRect(const Frame& f) {
  Vec2 a = f.toCanvas.apply({f.local.x, f.local.y});
  Vec2 b = f.toCanvas.apply({f.local.x + f.local.w, f.local.y + f.local.h});
  // A negative scale mirrors the rectangle; keep the min corner at the min.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

const Canvas* canvasOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

std::vector<Canvas*> canvasesInOrder(Scene& scene) {
  std::vector<Canvas*> out;
  for (Component* c : scene.registered<Canvas>()) {
    if (!c) continue;
    auto* canvas = static_cast<Canvas*>(c);
    const GameObject& o = canvas->gameObject();
    if (!o.activeInHierarchy()) continue;
    // A canvas inside another one is laid out as part of the outer one.
    if (o.parent() && canvasOf(*o.parent())) continue;
    out.push_back(canvas);
  }
  // The sort must be stable so that canvases with equal sortOrder keep the order in which the
  // scene lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

namespace {
// Adds a parent before its children, and each child's subtree before the next sibling. An inactive
// child drops its whole subtree.
void collect(GameObject& o, const Frame& f, const View& view, std::vector<Node>& out) {
  Rect cr = canvasRect(f);
  out.push_back({&o, f, view.toScreen(cr), view.scale * std::abs(f.toCanvas.scale.y)});
  for (const auto& ch : o.children()) {
    if (!ch->activeSelf()) continue;
    collect(*ch, childFrame(*ch, f), view, out);
  }
}
}  // namespace

void collectNodes(Scene& scene, Vec2 screenSize, std::vector<Node>& out) {
  out.clear();
  for (Canvas* c : canvasesInOrder(scene)) {
    View view = viewFor(*c, screenSize);
    collect(c->gameObject(), rootFrame(view), view, out);
  }
}

bool isRaycastTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (auto* img = dynamic_cast<const Image*>(c.get())) {
      if (img->enabled() && img->raycastTarget) return true;
    } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
      if (txt->enabled() && txt->raycastTarget) return true;
    }
  }
  return false;
}

bool hasLiveBehaviour(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->isActiveAndEnabled())
      return true;
  return false;
}

// Climbs from the hit object to the nearest one with a live behaviour, itself included. A nested
// canvas does not end the climb, only the outermost one does.
GameObject* handlerFor(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (hasLiveBehaviour(*o)) return o;
    // Nothing above the interface's root takes its pointers.
    if (o->getComponent<Canvas>() && !(o->parent() && canvasOf(*o->parent()))) break;
  }
  return nullptr;
}

bool frameOf(const GameObject& object, Vec2 screenSize, Frame& frame, View& view) {
  std::vector<const GameObject*> chain;  // the object first, the scene root last
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  // The outermost canvas lays out everything beneath it.
  size_t root = chain.size();
  // The loop runs to the end without stopping, so the last canvas found, the outermost, wins.
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->getComponent<Canvas>()) root = i;
  // With no canvas in the chain, frame and view are left untouched.
  if (root == chain.size()) return false;
  view = viewFor(*chain[root]->getComponent<Canvas>(), screenSize);
  frame = rootFrame(view);
  // Goes back down from just below the canvas to the object. For a chain of button, panel, canvas,
  // root is 2 and the steps are 1 and 0; when the object is the canvas itself there are none.
  for (size_t i = root; i-- > 0;) frame = childFrame(*chain[i], frame);
  return true;
}

}  // namespace eng::ui::detail
