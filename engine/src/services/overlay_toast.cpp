// Short messages drawn over the game and its interface: a dark strip near the bottom of the view,
// the message broken into lines that fit it.
#include <algorithm>
#include <string>

#include "eng/platform_services.h"
#include "eng/time.h"

namespace eng {
namespace {

constexpr float kShownSeconds = 3.5f;
constexpr float kFadeSeconds = 0.4f;

struct ToastState {
  std::string message;
  float shownAt = -1;
};

class OverlayToast final : public Toast {
 public:
  explicit OverlayToast(RenderSystem& render) : state_(std::make_shared<ToastState>()) {
    std::weak_ptr<ToastState> weak = state_;
    // Above the game's interface, which is an overlay too and is connected later.
    render.addOverlay(
        [weak](Graphics& g) {
          if (auto s = weak.lock()) draw(*s, g);
        },
        RenderSystem::kMessageLayer);
  }

  void show(std::string_view message) override {
    state_->message = message;
    state_->shownAt = Time::unscaledTime();
  }

 private:
  // Unscaled time: a message raised while the game is paused still goes away.
  static void draw(const ToastState& s, Graphics& g) {
    if (s.message.empty() || s.shownAt < 0) return;
    const float age = Time::unscaledTime() - s.shownAt;
    if (age > kShownSeconds) return;
    auto font = Font::loadDefault(false);
    if (!font) return;
    const float alpha = std::clamp((kShownSeconds - age) / kFadeSeconds, 0.0f, 1.0f);
    const Vec2 view = g.size();
    TextStyle style;
    style.size = std::max(12.0f, view.y * 0.024f);
    style.align = TextAlign::Center;
    style.color = Color(1, 1, 1, alpha);
    const float pad = style.size * 0.7f;
    const std::string lines = font->wrap(s.message, style.size, view.x * 0.94f - 2 * pad);
    const Vec2 text = font->measure(lines, style.size);
    const float w = std::min(view.x * 0.94f, text.x + 2 * pad);
    const float h = text.y + 2 * pad * 0.7f;
    // Near the bottom, and higher up when a long message needs the room.
    const Rect box{(view.x - w) / 2, std::min(view.y * 0.80f, view.y * 0.97f - h), w, h};
    g.fillRect(box, Color(0.04f, 0.05f, 0.1f, 0.86f * alpha));
    g.strokeRect(box, Color(1, 0.82f, 0.35f, 0.9f * alpha), std::max(1.0f, style.size * 0.08f));
    g.setClip(box);
    g.drawText(*font, lines, {view.x / 2 - text.x / 2, box.y + pad * 0.7f}, style);
    g.clearClip();
  }

  std::shared_ptr<ToastState> state_;
};

}  // namespace

std::shared_ptr<Toast> makeOverlayToast(RenderSystem& render) {
  return std::make_shared<OverlayToast>(render);
}

}  // namespace eng
