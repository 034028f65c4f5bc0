/*
 * Assembles UI widgets from child objects and components. widget() comes first because it creates
 * the object and its RectTransform; image() and text() then add one component to an object they
 * are given, and button() chains all three. The references returned are to the new parts
 * themselves, so callers go on to adjust them.
 */
#include "game/content/UiBuilder.h"

#include "game/content/GameResources.h"

namespace content::ui {

eng::GameObject& widget(eng::GameObject& parent, std::string name, eng::Vec2 anchor,
                        eng::Vec2 position, eng::Vec2 size) {
  auto& o = parent.createChild(std::move(name));
  o.addComponent<eng::ui::RectTransform>()->place(anchor, position, size);
  return o;
}

eng::ui::Image& image(eng::GameObject& o, const eng::SpritePtr& sprite, eng::Color color) {
  auto* img = o.addComponent<eng::ui::Image>();
  img->setSprite(sprite);
  img->setColor(color);
  return *img;
}

eng::ui::Image& frame(eng::GameObject& o) {
  auto& img = image(o, sprite("panelFrame"));
  img.rim = 0.05f;  // 18 of the picture's 384 pixels
  return img;
}

eng::ui::Text& text(eng::GameObject& o, std::string value, float fontSize,
                    eng::ui::TextAnchor align, bool bold) {
  auto* t = o.addComponent<eng::ui::Text>(std::move(value));
  t->fontSize = fontSize;
  t->alignment = align;
  t->bold = bold;
  t->outline = true;
  t->outlineColor = eng::Color(0.05f, 0.07f, 0.15f, 0.9f);
  return *t;
}

eng::ui::Button& button(eng::GameObject& parent, std::string name, std::string caption,
                        eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
  auto& o = widget(parent, std::move(name), anchor, position, size);
  image(o, sprite("buttonFrame"));
  auto* b = o.addComponent<eng::ui::Button>();
  auto& label = widget(o, "label", {0.5f, 0.5f}, {0, 0}, size);
  auto* area = label.getComponent<eng::ui::RectTransform>();
  area->stretch();
  // The caption keeps clear of the rounded ends; a long one shrinks to fit.
  area->sizeDelta.x = -0.12f * size.x;
  // Sizes follow the button: at 300 by 150 the font size is 63 and the caption's area is 36
  // narrower than the button.
  text(label, std::move(caption), size.y * 0.42f);
  return *b;
}

}  // namespace content::ui
