// Anchored layout: where widgets land on views of different sizes.
#include <cmath>

#include "ui_fixture.h"

namespace {

using eng::Rect;
using eng::Vec2;
using uitest::UiFixture;

void expectRect(Rect got, Rect want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

struct Placement {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect reference;  // expected, in reference pixels with y down (screen rect at scale 1)
};

// Rects at 1080 x 1920 and, halved, at 540 x 960: a 9:16 view is the reference canvas scaled.
TEST_F(UiFixture, AnchoredRectsScaleWithA916View) {
  const Placement cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 200},
       {340, 860, 400, 200}},
      {"top-right corner, inset",
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -40},
       {300, 100},
       {760, 40, 300, 100}},
      {"bottom-left, pivot centre",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {100, 100},
       {200, 200},
       {0, 1720, 200, 200}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       {50, 100, 980, 1720}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 0, 1080, 150}},
  };
  for (float scale : {1.0f, 0.5f}) {
    eng::Screen::setSize(int(1080 * scale), int(1920 * scale));
    for (const auto& c : cases) {
      auto& o = canvas->createChild(c.name);
      auto* rt = o.addComponent<eng::ui::RectTransform>();
      rt->anchorMin = c.anchorMin;
      rt->anchorMax = c.anchorMax;
      rt->pivot = c.pivot;
      rt->anchoredPosition = c.position;
      rt->sizeDelta = c.size;
      Rect want{c.reference.x * scale, c.reference.y * scale, c.reference.w * scale,
                c.reference.h * scale};
      expectRect(rt->screenRect(), want,
                 std::string(c.name) + " at scale " + std::to_string(scale));
    }
  }
}

// A taller phone than 9:16: anchors keep widgets on their edges and the canvas grows along y.
TEST_F(UiFixture, AnchorsFollowTheEdgesOfAnOddView) {
  eng::Screen::setSize(1080, 2400);
  float s = canvas->getComponent<eng::ui::Canvas>()->scaleFactor({1080, 2400});
  EXPECT_NEAR(s, std::sqrt(1.25f), 1e-4f) << "blends width (x1) and height (x1.25) halfway";
  auto& top = UiFixture::box(*canvas, "top", {0.5f, 1}, {0, -50}, {200, 100});
  auto& bottom = UiFixture::box(*canvas, "bottom", {0.5f, 0}, {0, 50}, {200, 100});
  Rect t = top.getComponent<eng::ui::RectTransform>()->screenRect();
  Rect b = bottom.getComponent<eng::ui::RectTransform>()->screenRect();
  // The gaps to the edges are 50 reference pixels at this view's scale.
  EXPECT_NEAR(t.y, 50 * s, 0.01f);
  EXPECT_NEAR(2400 - (b.y + b.h), 50 * s, 0.01f);
  EXPECT_NEAR(t.h, 100 * s, 0.01f);
  EXPECT_NEAR(t.center().x, 540, 0.01f);
  EXPECT_NEAR(b.center().x, 540, 0.01f);
}

TEST_F(UiFixture, ChildrenLayOutInTheParentRectAndFollowItsScale) {
  eng::Screen::setSize(1080, 1920);
  auto& panel = UiFixture::box(*canvas, "panel", {0, 0}, {100, 200}, {600, 400});
  panel.getComponent<eng::ui::RectTransform>()->pivot = {0, 0};
  auto& corner = UiFixture::box(panel, "corner", {1, 1}, {0, 0}, {100, 50});
  auto* crt = corner.getComponent<eng::ui::RectTransform>();
  // Panel spans x 100..700, y (up) 200..600; the child hangs from its top-right corner.
  expectRect(crt->screenRect(), {600, 1920 - 600, 100, 50}, "child at the parent's corner");

  // Scaling the panel about its pivot (bottom-left) scales the child's place and size with it.
  panel.transform().setLocalScale({2, 2, 1});
  expectRect(crt->screenRect(), {100 + 1000, 1920 - 200 - 800, 200, 100}, "scaled parent");

  // A pulse on the child itself scales about its own pivot (its top-right corner here).
  panel.transform().setLocalScale({1, 1, 1});
  corner.transform().setLocalScale({1.5f, 1.5f, 1});
  expectRect(crt->screenRect(), {700 - 150, 1920 - 600, 150, 75}, "scaled child");

  eng::GameObject loose("loose");
  EXPECT_EQ(eng::ui::layoutRect(loose, {1080, 1920}).w, 0) << "no canvas, no rect";
}

}  // namespace
