// Finds what a player would see as broken in a laid-out interface; the game runs it over every
// scene and panel at the screen sizes it is played at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/scene.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {
namespace {

constexpr float kSlack = 1;  // pixels: rounding is not a fault

std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p && detail::canvasOf(*p); p = p->parent()) {
    if (p->getComponent<Canvas>() && !(p->parent() && detail::canvasOf(*p->parent()))) break;
    path = p->name() + "/" + path;
  }
  return path;
}

bool inside(Rect inner, Rect outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// How far inner reaches out of outer, in whole pixels.
int overhang(Rect inner, Rect outer) {
  float d = std::max({outer.x - inner.x, outer.y - inner.y,
                      inner.x + inner.w - (outer.x + outer.w),
                      inner.y + inner.h - (outer.y + outer.h), 0.0f});
  return int(std::ceil(d));
}

bool descends(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool tappable(const GameObject& o) {
  for (const auto& c : o.components()) {
    auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (!b || !b->isActiveAndEnabled()) continue;
    if (dynamic_cast<const Button*>(b) || dynamic_cast<const PointerDragHandler*>(b)) return true;
  }
  return false;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? ' ' : c;
  return out + "\"";
}

std::string px(Vec2 size) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%dx%d px", int(std::ceil(size.x)), int(std::ceil(size.y)));
  return buf;
}

// The nearest framed picture holding the object (an ancestor with an enabled Image that does not
// cover the view) and the part of it inside its rim; false when there is none.
template <typename Index>
bool frameAround(const GameObject& o, const std::vector<detail::Node>& nodes, const Index& index,
                 Rect view, const GameObject*& frame, Rect& inner) {
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    auto it = index.find(p);
    if (it == index.end()) return false;
    const detail::Node& f = nodes[it->second];
    auto* img = p->getComponent<Image>();
    if (!img || !img->enabled() || inside(view, f.screen)) continue;
    const float rim = std::clamp(img->rim, 0.0f, 0.5f);
    inner = {f.screen.x + f.screen.w * rim, f.screen.y + f.screen.h * rim,
             f.screen.w * (1 - 2 * rim), f.screen.h * (1 - 2 * rim)};
    frame = p;
    return true;
  }
  return false;
}

bool overlaps(Rect a, Rect b, float gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap &&
         b.y < a.y + a.h + gap;
}

// The nearest tappable at or above the object: a label and an icon on one button are one thing.
const GameObject* tappableOwner(const GameObject* o) {
  for (; o; o = o->parent())
    if (tappable(*o)) return o;
  return nullptr;
}

// Where an icon's picture is drawn: inside its box, keeping its shape when it is asked to.
Rect iconDrawn(const Image& img, Rect r) {
  if (!img.preserveAspect || !img.sprite()) return r;
  const float sw = float(img.sprite()->pixels().width());
  const float sh = float(img.sprite()->pixels().height());
  if (sw <= 0 || sh <= 0 || r.w <= 0 || r.h <= 0) return r;
  const float k = std::min(r.w / sw, r.h / sh);
  return {r.x + (r.w - sw * k) / 2, r.y + (r.h - sh * k) / 2, sw * k, sh * k};
}

}  // namespace

std::vector<std::string> checkLayout(Scene& scene, Vec2 screenSize) {
  std::vector<std::string> out;
  std::vector<detail::Node> nodes;
  detail::collectNodes(scene, screenSize, nodes);
  const Rect view{0, 0, screenSize.x, screenSize.y};
  std::unordered_map<const GameObject*, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i].object] = i;

  auto covers = [&](Rect r) { return inside(view, r); };

  struct Placed {
    size_t node;
    Rect drawn;
    std::string who;
  };
  std::vector<Placed> placed;  // texts drawn whole inside the view

  // Texts.
  for (size_t ni = 0; ni < nodes.size(); ++ni) {
    const detail::Node& n = nodes[ni];
    for (const Text* t : n.object->getComponents<Text>()) {
      if (!t->enabled() || t->text().empty() || t->color().a <= 0) continue;
      const std::string who = pathOf(*n.object) + ": text " + quoted(t->text());
      if (n.screen.w <= 0 || n.screen.h <= 0) {
        out.push_back(who + " has no room (its box is " + px({n.screen.w, n.screen.h}) + ")");
        continue;
      }
      const TextFit fit = fitText(*t, {n.screen.w, n.screen.h}, n.pixelScale);
      if (!fit.fits) {
        out.push_back(who + " needs " + px(fit.size) + ", its box is " +
                      px({n.screen.w, n.screen.h}));
        continue;
      }
      Vec2 at = detail::placeText(n.screen, fit.size, t->alignment);
      Rect drawn{at.x, at.y, fit.size.x, fit.size.y};
      const GameObject* frame = nullptr;
      Rect inner;
      if (inside(drawn, view)) placed.push_back({ni, drawn, who});
      if (!inside(drawn, view))
        out.push_back(who + " runs " + std::to_string(overhang(drawn, view)) +
                      " px off the view");
      else if (frameAround(*n.object, nodes, index, view, frame, inner)) {
        // Words touching a frame read as cramped: they keep a little air inside its rim.
        const float air = frame->getComponent<Image>()->rim > 0 ? inner.w * 0.02f : 0;
        const Rect clear{inner.x + air, inner.y + air, inner.w - 2 * air, inner.h - 2 * air};
        if (!inside(drawn, clear))
          out.push_back(who + " runs " + std::to_string(overhang(drawn, clear)) +
                        " px over the edge of " + pathOf(*frame));
      }
    }
  }

  // Words under a button or an icon that is not part of them cannot be read: the two must keep
  // clear of each other. Only what the dimming leaves in view counts (see below for the dimming).
  const detail::Node* topDim = nullptr;
  for (size_t i = nodes.size(); i-- > 0;)
    if (detail::isRaycastTarget(*nodes[i].object) && covers(nodes[i].screen)) {
      topDim = &nodes[i];
      break;
    }
  const size_t topDimIndex = topDim ? size_t(topDim - nodes.data()) : 0;
  auto inSight = [&](size_t i) { return !topDim || i > topDimIndex; };
  for (const Placed& t : placed) {
    if (!inSight(t.node)) continue;
    const GameObject* owner = tappableOwner(nodes[t.node].object);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const detail::Node& o = nodes[i];
      if (i == t.node || !inSight(i) || o.screen.w <= 0 || o.screen.h <= 0) continue;
      if (descends(o.object, nodes[t.node].object) || descends(nodes[t.node].object, o.object))
        continue;
      Rect other;
      std::string what;
      if (tappable(*o.object)) {
        if (owner == o.object) continue;
        other = o.screen;
        what = "the button " + pathOf(*o.object);
      } else if (auto* img = o.object->getComponent<Image>();
                 img && img->enabled() && img->preserveAspect && img->sprite() &&
                 img->color().a > 0 && (!owner || tappableOwner(o.object) != owner)) {
        other = iconDrawn(*img, o.screen);
        what = "the icon " + pathOf(*o.object);
      } else {
        continue;
      }
      // A line's box holds room above and below its letters; a little of it may overlap.
      const float leeway = std::max(kSlack, t.drawn.h * 0.12f);
      if (overlaps(t.drawn, other, -leeway))
        out.push_back(t.who + " is covered by " + what);
    }
  }

  // Words drawn across other words read as neither.
  for (size_t a = 0; a < placed.size(); ++a) {
    if (!inSight(placed[a].node)) continue;
    for (size_t b = a + 1; b < placed.size(); ++b) {
      if (!inSight(placed[b].node)) continue;
      const GameObject* oa = nodes[placed[a].node].object;
      const GameObject* ob = nodes[placed[b].node].object;
      if (oa == ob) continue;
      const float leeway =
          std::max(kSlack, std::min(placed[a].drawn.h, placed[b].drawn.h) * 0.12f);
      if (overlaps(placed[a].drawn, placed[b].drawn, -leeway))
        out.push_back(placed[b].who + " is drawn over " + placed[a].who);
    }
  }

  // Buttons side by side keep a gap, or a press meant for one lands on the other.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const detail::Node& a = nodes[i];
    if (!inSight(i) || !tappable(*a.object) || a.screen.w <= 0 || a.screen.h <= 0) continue;
    const float gap = 16 * a.pixelScale;  // reference pixels
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const detail::Node& b = nodes[j];
      if (!inSight(j) || !tappable(*b.object) || b.screen.w <= 0 || b.screen.h <= 0) continue;
      if (descends(a.object, b.object) || descends(b.object, a.object)) continue;
      if (overlaps(a.screen, b.screen, gap))
        out.push_back(pathOf(*a.object) + ": touches " + pathOf(*b.object));
    }
  }

  // The topmost open panel's dimming: what is drawn under it is meant to be out of reach.
  const detail::Node* dim = nullptr;
  for (size_t i = nodes.size(); i-- > 0;)
    if (detail::isRaycastTarget(*nodes[i].object) && covers(nodes[i].screen)) {
      dim = &nodes[i];
      break;
    }
  const size_t dimIndex = dim ? size_t(dim - nodes.data()) : 0;
  // A dimming that lets presses through: the topmost plain colour over the whole view.
  const detail::Node* shade = nullptr;
  for (size_t i = nodes.size(); i-- > 0;) {
    auto* img = nodes[i].object->getComponent<Image>();
    if (img && img->enabled() && !img->sprite() && img->color().a > 0 && covers(nodes[i].screen)) {
      shade = &nodes[i];
      break;
    }
  }
  const size_t shadeIndex = shade ? size_t(shade - nodes.data()) : 0;

  auto topHit = [&](Vec2 p) -> GameObject* {
    for (size_t i = nodes.size(); i-- > 0;)
      if (nodes[i].screen.contains(p) && detail::isRaycastTarget(*nodes[i].object))
        return nodes[i].object;
    return nullptr;
  };

  for (size_t i = 0; i < nodes.size(); ++i) {
    const detail::Node& n = nodes[i];
    const GameObject& o = *n.object;
    if (!tappable(o)) continue;
    const std::string who = pathOf(o);
    if (n.screen.w <= 0 || n.screen.h <= 0) continue;
    if (!inside(n.screen, view)) {
      out.push_back(who + ": runs " + std::to_string(overhang(n.screen, view)) +
                    " px off the view");
    } else {
      const GameObject* frame = nullptr;
      Rect inner;
      if (frameAround(o, nodes, index, view, frame, inner) && !inside(n.screen, inner))
        out.push_back(who + ": sticks " + std::to_string(overhang(n.screen, inner)) +
                      " px out of its frame " + pathOf(*frame));
    }
    if (shade && i < shadeIndex && (!dim || i > dimIndex) &&
        detail::handlerFor(topHit(n.screen.center())) == &o) {
      out.push_back(who + ": can be tapped under the dimming of " + pathOf(*shade->object) +
                    ", which lets presses through");
      continue;
    }
    if (dim && i < dimIndex) continue;  // under the dimming: out of reach, as it should be
    if (dim && !descends(&o, dim->object)) {
      out.push_back(who + ": can be tapped over the dimming of " + pathOf(*dim->object));
      continue;
    }
    // A press at its centre and at four points well inside it must reach it.
    const Rect r = n.screen;
    const Vec2 points[] = {r.center(),
                           {r.x + r.w * 0.25f, r.y + r.h * 0.25f},
                           {r.x + r.w * 0.75f, r.y + r.h * 0.25f},
                           {r.x + r.w * 0.25f, r.y + r.h * 0.75f},
                           {r.x + r.w * 0.75f, r.y + r.h * 0.75f}};
    for (Vec2 p : points) {
      if (!view.contains(p)) continue;
      GameObject* hit = topHit(p);
      if (detail::handlerFor(hit) == &o) continue;
      if (!hit || !descends(hit, &o))
        out.push_back(who + ": " +
                      (hit ? "covered by " + pathOf(*hit) : std::string("takes no press")));
      else
        out.push_back(who + ": its part " + pathOf(*hit) + " takes the press");
      break;
    }
  }
  return out;
}

}  // namespace eng::ui
