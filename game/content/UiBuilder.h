#pragma once
// Small helpers for laying out scene UI in reference pixels (1080 x 1920).
#include <string>

#include "eng/game_object.h"
#include "eng/render.h"
#include "eng/ui.h"

namespace content::ui {

// A widget object under `parent`, placed with its pivot at `anchor` (0..1 of the parent, y up).
eng::GameObject& widget(eng::GameObject& parent, std::string name, eng::Vec2 anchor,
                        eng::Vec2 position, eng::Vec2 size);
eng::ui::Image& image(eng::GameObject& o, const eng::SpritePtr& sprite,
                      eng::Color color = eng::Color::white());
// The game's framed glass panel picture; its rim is what buttons inside keep clear of.
eng::ui::Image& frame(eng::GameObject& o);
eng::ui::Text& text(eng::GameObject& o, std::string value, float fontSize,
                    eng::ui::TextAnchor align = eng::ui::TextAnchor::Center, bool bold = true);
// A framed button with a caption.
eng::ui::Button& button(eng::GameObject& parent, std::string name, std::string caption,
                        eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size);

}  // namespace content::ui
