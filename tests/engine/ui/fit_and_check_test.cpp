// Labels that wrap and shrink into their box, and the layout check that finds what a player would
// see as broken: texts that do not fit, buttons out of their frame, taps over a panel's dimming.
#include <algorithm>
#include <string>

#include "ui_fixture.h"

namespace {

using eng::Vec2;
using uitest::UiFixture;

int lines(const std::string& s) {
  return 1 + int(std::count(s.begin(), s.end(), '\n'));
}

TEST(TextFit, LongTextsWrapThenShrinkAndShortOnesStayAsTheyAre) {
  struct Case {
    const char* text;
    Vec2 box;
    bool wrap;
    int lines;
    bool smaller;  // drawn below its font size
    bool fits;
  };
  const Case cases[] = {
      {"OK", {300, 100}, true, 1, false, true},
      // Two lines fit the height: broken at the space, full size.
      {"This item was already gotten.", {500, 200}, true, 2, false, true},
      // One line's height only: shrunk onto one line instead.
      {"This item was already gotten.", {500, 60}, true, 1, true, true},
      // No spaces to break at: shrunk.
      {"123456789012", {200, 60}, true, 1, true, true},
      // Beyond the smallest size it may take: said so.
      {"An extremely long sentence that cannot fit", {60, 20}, true, 1, true, false},
      {"This item was already gotten.", {500, 200}, false, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::ui::Text t(c.text);
    t.fontSize = 40;
    t.wrap = c.wrap;
    const eng::ui::TextFit fit = eng::ui::fitText(t, c.box, 1);
    EXPECT_EQ(lines(fit.text), c.lines) << fit.text;
    EXPECT_EQ(fit.pixelSize < 40, c.smaller) << fit.pixelSize;
    EXPECT_EQ(fit.fits, c.fits);
    EXPECT_GE(fit.pixelSize, 40 * t.minFontScale - 1e-3f);
    if (c.fits) {
      EXPECT_LE(fit.size.x, c.box.x + 0.5f);
      EXPECT_LE(fit.size.y, c.box.y + 0.5f);
    }
    // The words are all still there, in order.
    std::string joined = fit.text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, c.text);
  }
}

// A countdown ends with a space: centred, it would sit half a space to the left of its box.
TEST(TextFit, SpacesThatEndATextTakeNoRoom) {
  eng::ui::Text spaced("0h 12m 05s ");
  eng::ui::Text bare("0h 12m 05s");
  spaced.fontSize = bare.fontSize = 60;
  const eng::ui::TextFit a = eng::ui::fitText(spaced, {800, 120}, 0.36f);
  const eng::ui::TextFit b = eng::ui::fitText(bare, {800, 120}, 0.36f);
  EXPECT_EQ(a.text, "0h 12m 05s");
  EXPECT_EQ(a.size.x, b.size.x);
  EXPECT_GT(a.size.x, 0);
  EXPECT_EQ(spaced.text(), "0h 12m 05s ") << "the label keeps its own text";
}

TEST(TextFit, AFixedSizeLabelKeepsItsSizeAndTheFitFollowsTextChanges) {
  eng::ui::Text t("Collect more stars to get this item.");
  t.fontSize = 40;
  t.minFontScale = 1;
  t.wrap = false;
  EXPECT_FALSE(eng::ui::fitText(t, {300, 60}, 1).fits);
  EXPECT_FLOAT_EQ(eng::ui::fitText(t, {300, 60}, 1).pixelSize, 40);
  t.setText("OK");
  EXPECT_TRUE(eng::ui::fitText(t, {300, 60}, 1).fits) << "a stale fit was kept";
  // The view's pixel scale counts: the same box holds less at twice the scale.
  t.setText("Fire Ball");
  t.minFontScale = 0.55f;
  EXPECT_FLOAT_EQ(eng::ui::fitText(t, {400, 60}, 0.5f).pixelSize, 20);
}

struct LayoutCheck : UiFixture {
  std::vector<std::string> problems() {
    return eng::ui::checkLayout(engine.scene(), {540, 960});
  }
  static bool mentions(const std::vector<std::string>& ps, const std::string& a,
                       const std::string& b) {
    return std::any_of(ps.begin(), ps.end(), [&](const std::string& p) {
      return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    });
  }
  // A framed box at the centre, rim 5%, with a button inside it.
  eng::GameObject& framed(eng::GameObject& parent, Vec2 size) {
    auto& f = box(parent, "frame", {0.5f, 0.5f}, {0, 0}, size);
    f.addComponent<eng::ui::Image>()->rim = 0.05f;
    return f;
  }
};

TEST_F(LayoutCheck, ATidyPanelHasNoProblems) {
  int clicks = 0;
  auto& p = panel("panel");
  auto& f = framed(p, {900, 900});
  button(f, "ok", {0, 0}, &clicks);
  auto& label = box(f, "label", {0.5f, 0.5f}, {0, 300}, {800, 120});
  label.addComponent<eng::ui::Text>("A title that fits")->fontSize = 60;
  EXPECT_TRUE(problems().empty()) << problems().front();
}

TEST_F(LayoutCheck, FindsWhatAPlayerWouldSeeAsBroken) {
  int clicks = 0;
  auto& menuButton = button(*canvas, "menuButton", {-300, 700}, &clicks);
  auto& p = panel("panel");
  auto& f = framed(p, {900, 900});
  button(f, "sticksOut", {300, 0}, &clicks);       // 500 of a 450 half width, less the rim
  button(*canvas, "overTheDim", {0, -700}, &clicks);  // drawn after the panel, not part of it
  auto& label = box(f, "label", {0.5f, 0.5f}, {0, 300}, {200, 40});
  label.addComponent<eng::ui::Text>("Far too long a text for so small a box")->fontSize = 60;
  button(f, "covered", {-200, -300}, &clicks);
  // Drawn later and taking presses: the covered button never gets one.
  box(f, "hider", {0.5f, 0.5f}, {-200, -300}, {500, 300}).addComponent<eng::ui::Image>();

  const auto ps = problems();
  EXPECT_TRUE(mentions(ps, "sticksOut", "out of its frame panel/frame")) << ps.size();
  EXPECT_TRUE(mentions(ps, "overTheDim", "over the dimming of panel"));
  EXPECT_TRUE(mentions(ps, "label", "needs"));
  EXPECT_TRUE(mentions(ps, "covered", "covered by panel/frame/hider"));
  EXPECT_FALSE(mentions(ps, "menuButton", "")) << "under the dimming is out of reach, rightly";
  EXPECT_EQ(ps.size(), 4u);
  (void)menuButton;

  // The dimming really takes the tap meant for the button under it.
  tap({120, 130});
  EXPECT_EQ(clicks, 0);
}

TEST_F(LayoutCheck, FindsWordsUnderAButtonOrAnIconAndButtonsTooCloseToTellApart) {
  int clicks = 0;
  auto& p = panel("panel");
  auto& f = framed(p, {1000, 1400});
  // A number with a button laid half over it, and a label with an icon beside it that reaches in.
  auto& number = box(f, "number", {0.5f, 0.5f}, {0, 560}, {400, 130});
  number.addComponent<eng::ui::Text>("1234")->fontSize = 90;
  button(f, "overTheNumber", {0, 480}, &clicks);
  auto& title = box(f, "title", {0.5f, 0.5f}, {0, 250}, {700, 120});
  title.addComponent<eng::ui::Text>("REPLAY")->fontSize = 90;
  auto& heart = box(f, "heart", {0.5f, 0.5f}, {-120, 250}, {100, 100});
  auto* picture = heart.addComponent<eng::ui::Image>();
  picture->setSprite(eng::Sprite::create(eng::PixelBuffer(8, 8, {255, 0, 0, 255}), 8));
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  // Two buttons edge to edge, and two with a clear gap: only the first pair is a fault.
  button(f, "left", {-200, 0}, &clicks);
  button(f, "right", {200, 0}, &clicks);
  auto& apart = button(f, "apartA", {-210, -400}, &clicks);
  button(f, "apartB", {210, -400}, &clicks);
  // A caption on its own button is part of it.
  auto& caption = box(apart.gameObject(), "caption", {0.5f, 0.5f}, {0, 0}, {300, 100});
  caption.addComponent<eng::ui::Text>("Close")->fontSize = 60;
  // Words across words, drawn later.
  auto& heading = box(f, "heading", {0.5f, 0.5f}, {0, -200}, {700, 100});
  heading.addComponent<eng::ui::Text>("GAME OVER")->fontSize = 70;
  auto& across = box(f, "across", {0.5f, 0.5f}, {20, -215}, {500, 100});
  across.addComponent<eng::ui::Text>("REPLAY")->fontSize = 60;

  const auto ps = problems();
  EXPECT_TRUE(mentions(ps, "\"1234\"", "covered by the button panel/frame/overTheNumber"));
  EXPECT_TRUE(mentions(ps, "\"REPLAY\"", "covered by the icon panel/frame/heart"));
  EXPECT_TRUE(mentions(ps, "panel/frame/left: touches", "panel/frame/right"));
  EXPECT_TRUE(mentions(ps, "panel/frame/across: text \"REPLAY\" is drawn over",
                       "panel/frame/heading: text \"GAME OVER\""));
  EXPECT_FALSE(mentions(ps, "apart", "")) << "40 pixels apart, each with its own caption";
  EXPECT_EQ(ps.size(), 4u) << (ps.empty() ? "" : ps.back());
}

TEST_F(LayoutCheck, ADimmingThatLetsPressesThroughLeavesWhatIsUnderItTappable) {
  int clicks = 0;
  button(*canvas, "underneath", {0, 0}, &clicks);
  auto& shade = panel("shade");
  shade.getComponent<eng::ui::Image>()->setColor({0, 0, 0, 0.7f});
  shade.getComponent<eng::ui::Image>()->raycastTarget = false;
  const auto ps = problems();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_TRUE(mentions(ps, "underneath", "lets presses through")) << ps[0];
  tap({270, 480});
  EXPECT_EQ(clicks, 1) << "the fault the check reports is real";
}

}  // namespace
