// What the interface asks the renderer to draw, recorded instead of drawn.
#include <sstream>

#include "eng/animation.h"
#include "ui_fixture.h"

namespace {

using eng::Color;
using eng::Rect;
using eng::Vec2;
using uitest::UiFixture;

struct Call {
  std::string what;  // "fill", "sprite" or the text
  Rect r;            // text: position in x, y and the style's size in h
  Color c;
};

class RecordingGraphics final : public eng::Graphics {
 public:
  std::vector<Call> calls;
  Vec2 size() const override { return {540, 960}; }
  void fillRect(Rect r, Color c) override { calls.push_back({"fill", r, c}); }
  void strokeRect(Rect r, Color c, float) override { calls.push_back({"stroke", r, c}); }
  void drawSprite(const eng::Sprite&, Rect dst, Color tint, const eng::Material*, float) override {
    calls.push_back({"sprite", dst, tint});
  }
  void drawSpriteRegion(const eng::Sprite&, Rect, Rect dst, Color tint) override {
    calls.push_back({"region", dst, tint});
  }
  void drawText(const eng::Font&, std::string_view text, Vec2 topLeft,
                const eng::TextStyle& style) override {
    calls.push_back({std::string(text), {topLeft.x, topLeft.y, 0, style.size}, style.color});
  }
  void setClip(Rect) override {}
  void clearClip() override {}
};

TEST_F(UiFixture, WidgetsDrawParentsFirstInSiblingOrderAndSkipHiddenPanels) {
  auto& back = panel("back");
  back.getComponent<eng::ui::Image>()->setColor({1, 0, 0, 1});
  int clicks = 0;
  auto& btn = button(back, "button", {0, 0}, &clicks);
  btn.gameObject().addComponent<eng::ui::Text>("Go");
  auto& bar = UiFixture::box(*canvas, "bar", {0.5f, 0}, {0, 100}, {808, 48});
  auto* progress = bar.addComponent<eng::ui::ProgressBar>();
  progress->padding = 4;
  progress->setValue(0.25f);
  panel("hidden").setActive(false);

  down({270, 480});  // hold the button: pressed tint
  RecordingGraphics g;
  ui->draw(engine.scene(), g);
  up({0, 0});

  ASSERT_EQ(g.calls.size(), 5u);
  EXPECT_EQ(g.calls[0].what, "fill");
  EXPECT_EQ(g.calls[0].c, Color(1, 0, 0, 1));
  EXPECT_EQ(g.calls[0].r.w, 540);
  EXPECT_EQ(g.calls[1].what, "fill") << "the button over its panel";
  EXPECT_EQ(g.calls[1].c, btn.pressedColor);
  EXPECT_EQ(g.calls[2].what, "Go") << "a label over its own object's picture, tinted alike";
  EXPECT_EQ(g.calls[2].c, btn.pressedColor);
  // The bar: background, then the fill inset by 2 screen px and a quarter of the inner width.
  EXPECT_EQ(g.calls[3].r.w, 404);
  EXPECT_NEAR(g.calls[4].r.w, 400 * 0.25f, 1e-3f);
  EXPECT_NEAR(g.calls[4].r.x, g.calls[3].r.x + 2, 1e-3f);
  EXPECT_EQ(g.calls[4].c, progress->fillColor);
}

TEST_F(UiFixture, TextIsPlacedByItsAnchorAndScaledWithItsObject) {
  auto& label = UiFixture::box(*canvas, "score", {0.5f, 0.5f}, {0, 0}, {800, 400});
  auto* text = label.addComponent<eng::ui::Text>("0");
  text->fontSize = 60;

  auto drawOnce = [&] {
    RecordingGraphics g;
    ui->draw(engine.scene(), g);
    EXPECT_EQ(g.calls.size(), 1u);
    return g.calls.empty() ? Call{} : g.calls[0];
  };
  // The box spans x 70..470, y 380..580 on screen.
  text->alignment = eng::ui::TextAnchor::TopLeft;
  Call tl = drawOnce();
  EXPECT_EQ(tl.r.x, 70);
  EXPECT_EQ(tl.r.y, 380);
  EXPECT_EQ(tl.r.h, 30) << "60 reference px at half scale";
  text->alignment = eng::ui::TextAnchor::BottomRight;
  Call br = drawOnce();
  float w = 470 - br.r.x, h = 580 - br.r.y;
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  text->alignment = eng::ui::TextAnchor::Center;
  Call c = drawOnce();
  EXPECT_NEAR(c.r.x, 270 - w / 2, 1e-3f);
  EXPECT_NEAR(c.r.y, 480 - h / 2, 1e-3f);

  // The score pulse: a scaled label draws larger about its pivot, and fades with its colour.
  label.transform().setLocalScale({1.5f, 1.5f, 1});
  text->setColor({1, 1, 1, 0.5f});
  Call pulsed = drawOnce();
  EXPECT_EQ(pulsed.r.h, 45);
  EXPECT_EQ(pulsed.c.a, 0.5f);

  text->setEnabled(false);
  RecordingGraphics g;
  ui->draw(engine.scene(), g);
  EXPECT_TRUE(g.calls.empty());
}

// The score label's pulse: an animator drives a widget's colour (no sprite renderer there) and
// scale.
TEST_F(UiFixture, AnimatorsFadeAndPulseWidgets) {
  auto& label = UiFixture::box(*canvas, "score", {0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* text = label.addComponent<eng::ui::Text>("12");
  auto& icon = UiFixture::box(label, "icon", {0, 0.5f}, {0, 0}, {50, 50});
  auto* image = icon.addComponent<eng::ui::Image>();

  auto clip = std::make_shared<eng::AnimationClip>("pulse", 1.0f);
  clip->track().color = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  clip->track().localScale = {{0, {1, 1, 1}}, {1, {2, 2, 1}}};
  clip->track("icon").color = {{0, {0, 0, 1, 1}}, {1, {0, 0, 1, 1}}};
  auto* animator = label.addComponent<eng::Animator>();
  animator->addState("pulse", clip);
  animator->play("pulse");
  animator->advance(0.5f);

  EXPECT_NEAR(text->color().a, 0.5f, 1e-4f);
  EXPECT_EQ(image->color(), Color(0, 0, 1, 1));
  EXPECT_NEAR(label.getComponent<eng::ui::RectTransform>()->screenRect().w, 200 * 1.5f, 1e-3f);
}

}  // namespace
