#include <memory>

#include "eng/graphics.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {
namespace {

Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color tintOf(const GameObject& o) {
  auto* button = o.getComponent<Button>();
  return button && button->enabled() ? button->currentTint() : Color::white();
}

Rect fitted(Rect r, const Sprite& s) {
  float sw = float(s.pixels().width()), sh = float(s.pixels().height());
  if (sw <= 0 || sh <= 0 || r.w <= 0 || r.h <= 0) return r;
  float k = std::min(r.w / sw, r.h / sh);
  float w = sw * k, h = sh * k;
  return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

// Where the text's layout box goes inside r: column and row of the anchor, 0..2 each.
Vec2 placeText(Rect r, Vec2 size, TextAnchor a) {
  int col = int(a) % 3, row = int(a) / 3;
  float x = r.x + (r.w - size.x) * 0.5f * float(col);
  float y = r.y + (r.h - size.y) * 0.5f * float(row);
  return {x, y};
}

class Fonts {
 public:
  const Font* get(bool bold) {
    int i = bold ? 1 : 0;
    if (!tried_[i]) {
      tried_[i] = true;
      font_[i] = Font::loadDefault(bold);
    }
    return font_[i].get();
  }

 private:
  std::shared_ptr<Font> font_[2];
  bool tried_[2] = {false, false};
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

void drawImage(Graphics& g, const Image& img, Rect r, Color tint) {
  Color c = times(img.color(), tint);
  if (c.a <= 0) return;
  if (const Sprite* s = img.sprite().get())
    g.drawSprite(*s, img.preserveAspect ? fitted(r, *s) : r, c);
  else
    g.fillRect(r, c);
}

void drawBar(Graphics& g, const ProgressBar& bar, Rect r, float pixelScale) {
  if (bar.backgroundColor.a > 0) g.fillRect(r, bar.backgroundColor);
  float pad = std::max(0.0f, bar.padding * pixelScale);
  Rect inner{r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad};
  inner.w *= bar.value();
  if (inner.w > 0 && inner.h > 0 && bar.fillColor.a > 0) g.fillRect(inner, bar.fillColor);
}

void drawText(Graphics& g, const Text& text, Rect r, float pixelScale, Color tint) {
  if (text.text().empty()) return;
  Color c = times(text.color(), tint);
  if (c.a <= 0) return;
  const Font* font = fonts().get(text.bold);
  if (!font) return;
  TextStyle style;
  style.size = text.fontSize * pixelScale;
  if (style.size <= 0) return;
  style.color = c;
  int col = int(text.alignment) % 3;
  style.align = col == 0   ? eng::TextAlign::Left
                : col == 1 ? eng::TextAlign::Center
                           : eng::TextAlign::Right;
  if (text.outline) {
    style.outlineWidth = std::max(0.0f, text.outlineWidth * pixelScale);
    style.outlineColor = text.outlineColor;
    style.outlineColor.a *= c.a;  // a fading label fades its outline with it
  }
  Vec2 size = font->measure(text.text(), style.size);
  g.drawText(*font, text.text(), placeText(r, size, text.alignment), style);
}

}  // namespace

void UISystem::draw(Scene& scene, Graphics& g) {
  std::vector<detail::Node> nodes;
  detail::collectNodes(scene, g.size(), nodes);
  for (const auto& n : nodes) {
    const GameObject& o = *n.object;
    if (n.screen.w <= 0 || n.screen.h <= 0) continue;
    Color tint = tintOf(o);
    for (const auto& c : o.components()) {
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        if (img->enabled()) drawImage(g, *img, n.screen, tint);
      } else if (auto* bar = dynamic_cast<const ProgressBar*>(c.get())) {
        drawBar(g, *bar, n.screen, n.pixelScale);
      }
    }
    // Labels go over their own object's pictures.
    for (auto* text : o.getComponents<Text>())
      if (text->enabled()) drawText(g, *text, n.screen, n.pixelScale, tint);
  }
}

}  // namespace eng::ui
