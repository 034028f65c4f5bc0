/*
 * Draws a scene's interface in one pass over the nodes that collectNodes lists, and holds the text
 * fitting that checkLayout also calls. UISystem::draw takes each node's screen rectangle and pixel
 * scale, paints the object's images and bars in component order, then its texts. Text goes through
 * fitText, which picks the size and line breaks and keeps the answer in the Text itself, so
 * unchanged labels are not measured again. Fonts load on first use and are kept per thread.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "eng/graphics.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {
namespace {

Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// White leaves a colour unchanged in times(), so objects without an enabled button draw as they
// are. Only the object's own button counts: its children do not take on the tint.
Color tintOf(const GameObject& o) {
  auto* button = o.getComponent<Button>();
  return button && button->enabled() ? button->currentTint() : Color::white();
}

// The smaller of the two ratios keeps the whole picture inside the box, centred. A 200x100 sprite
// in a 100x100 box gets k = 0.5 and is drawn 100x50, 25 pixels down.
Rect fitted(Rect r, const Sprite& s) {
  float sw = float(s.pixels().width()), sh = float(s.pixels().height());
  if (sw <= 0 || sh <= 0 || r.w <= 0 || r.h <= 0) return r;
  float k = std::min(r.w / sw, r.h / sh);
  float w = sw * k, h = sh * k;
  return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

class Fonts {
 public:
  const Font* get(bool bold) {
    int i = bold ? 1 : 0;
    if (!tried_[i]) {
      // Set before loading, so a font that fails to load is not tried again on every call; get()
      // then keeps returning null.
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
  thread_local Fonts f;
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
  // Scaled after the padding is taken off, so the fill grows from the left padded edge: a
  // 104-pixel bar with 2 pixels of padding and a value of 0.25 fills 25 pixels.
  inner.w *= bar.value();
  if (inner.w > 0 && inner.h > 0 && bar.fillColor.a > 0) g.fillRect(inner, bar.fillColor);
}

void drawText(Graphics& g, const Text& text, Rect r, float pixelScale, Color tint) {
  if (text.text().empty()) return;
  Color c = times(text.color(), tint);
  if (c.a <= 0) return;
  const Font* font = fonts().get(text.bold);
  if (!font) return;
  const TextFit fit = fitText(text, {r.w, r.h}, pixelScale);
  TextStyle style;
  style.size = fit.pixelSize;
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
  // placeText positions the block as a whole; style.align carries the same column for the lines
  // within it.
  g.drawText(*font, fit.text, detail::placeText(r, fit.size, text.alignment), style);
}

}  // namespace

TextFit fitText(const Text& text, Vec2 box, float pixelScale) {
  auto& cache = text.fit_;
  const float key[6] = {box.x, box.y, pixelScale, text.fontSize, text.minFontScale,
                        float(text.bold) + 2 * float(text.wrap)};
  // Compared exactly: a change in any input that affects the fit must be in the key, or a stale
  // fit is returned.
  if (cache.text == text.text() && std::equal(key, key + 6, cache.key))
    return {cache.fitted, cache.pixelSize, cache.size, cache.fits};

  // Spaces that end a text take no room: it is laid out (centred, right-aligned) by its words.
  std::string_view words = text.text();
  while (!words.empty() && (words.back() == ' ' || words.back() == '\t')) words.remove_suffix(1);
  // This stands as the result when there is no font, no positive size or no words: zero size, and
  // counted as fitting.
  TextFit fit{std::string(words), text.fontSize * pixelScale, {}, true};
  const Font* font = fonts().get(text.bold);
  if (font && fit.pixelSize > 0 && !words.empty()) {
    // Half a pixel of slack: a text measured exactly as wide as its box fits.
    auto within = [&](Vec2 size) { return size.x <= box.x + 0.5f && size.y <= box.y + 0.5f; };
    const float full = fit.pixelSize;
    const float smallest = full * std::clamp(text.minFontScale, 0.05f, 1.0f);
    // The max makes the last try land exactly on the smallest size, which ends the loop. From 40
    // with a scale of 0.9 the sizes tried are 40, 37.6 and 36.
    for (float size = full;; size = std::max(smallest, size * 0.94f)) {
      std::string lines(words);
      Vec2 measured = font->measure(lines, size);
      if (!within(measured) && text.wrap && measured.x > box.x + 0.5f) {
        std::string broken = font->wrap(lines, size, box.x);
        Vec2 m = font->measure(broken, size);
        // Broken lines only when they help; at the smallest size, whichever overflows less.
        if (within(m) || (size <= smallest && m.x < measured.x && m.y <= box.y + 0.5f)) {
          lines = std::move(broken);
          measured = m;
        }
      }
      fit = {std::move(lines), size, measured, within(measured)};
      if (fit.fits || size <= smallest) break;
    }
  }
  // The untrimmed text is stored, because the lookup above compares against text.text().
  cache.text = text.text();
  std::copy(key, key + 6, cache.key);
  cache.fitted = fit.text;
  cache.pixelSize = fit.pixelSize;
  cache.size = fit.size;
  cache.fits = fit.fits;
  return fit;
}

void UISystem::draw(Scene& scene, Graphics& g) {
  std::vector<detail::Node> nodes;
  detail::collectNodes(scene, g.size(), nodes);
  const Vec2 view = g.size();
  for (const auto& n : nodes) {
    const GameObject& o = *n.object;
    if (n.screen.w <= 0 || n.screen.h <= 0) continue;
    Color tint = tintOf(o);
    for (const auto& c : o.components()) {
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        if (!img->enabled()) continue;
        drawImage(g, *img, n.screen, tint);
        // A plain colour over the whole view is a panel's dimming: it dims the bars beside the
        // view too, or their edge would show as a seam.
        if (!img->sprite() && n.screen.x <= 0.5f && n.screen.y <= 0.5f &&
            n.screen.x + n.screen.w >= view.x - 0.5f && n.screen.y + n.screen.h >= view.y - 0.5f)
          g.fillAroundView(times(img->color(), tint));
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
