/*
 * Scales a canvas from the screen size and its reference resolution, lists it with the scene while
 * attached, and gives objects' rectangles on screen.
 */
#include <cmath>

#include "eng/render.h"
#include "eng/scene.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {

float Canvas::scaleFactor(Vec2 screenSize) const {
  Vec2 ref = referenceResolution;
  if (!(ref.x > 0) || !(ref.y > 0)) ref = kReferenceResolution;
  if (!(screenSize.x > 0) || !(screenSize.y > 0)) return 1;
  // Blending the logarithms keeps a view twice as wide and half as tall at scale 1.
  float m = clampf(matchWidthOrHeight, 0, 1);
  float lw = std::log2(screenSize.x / ref.x);
  float lh = std::log2(screenSize.y / ref.y);
  // With m at 0.5, a view twice the reference width at the same height has lw 1 and lh 0, so the
  // scale is 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::onAttached(Scene& s) {
  s.enlist(this);
}
void Canvas::onDetached(Scene& s) {
  s.delist(this);
}

Rect RectTransform::screenRect() const {
  return layoutRect(gameObject(), detail::currentViewSize());
}

Rect layoutRect(const GameObject& object, Vec2 screenSize) {
  detail::Frame f;
  detail::View v;
  // An object with no canvas on it or above it gets a default rectangle.
  if (!detail::frameOf(object, screenSize, f, v)) return {};
  return v.toScreen(detail::canvasRect(f));
}

namespace detail {
Vec2 currentViewSize() {
  return {float(Screen::width()), float(Screen::height())};
}
}  // namespace detail

}  // namespace eng::ui
