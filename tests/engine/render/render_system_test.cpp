// Frames drawn with SDL's software renderer into an offscreen image and read back.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/graphics.h"
#include "eng/render.h"

namespace {

using eng::Rgba8;

const eng::Color kSky = eng::Color::rgb8(0x2040a0);
const Rgba8 kSkyPx{0x20, 0x40, 0xa0, 255};

// A 16 x 16 sprite, opaque red except for a transparent left half.
std::shared_ptr<eng::Sprite> halfRedSprite() {
  eng::PixelBuffer px(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) px.at(x, y) = {255, 0, 0, 255};
  return eng::Sprite::create(std::move(px), 16);  // one world unit
}

std::shared_ptr<eng::Sprite> solidSprite(Rgba8 c, int size = 16) {
  return eng::Sprite::create(eng::PixelBuffer(size, size, c), float(size));
}

bool near(Rgba8 a, Rgba8 b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(Rgba8 p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// A camera of half-height 5 at the origin; in a 90 x 160 view one world unit is 16 pixels, and the
// world point (x, y) lands on pixel (45 + 16x, 80 - 16y).
struct Offscreen : ::testing::Test {
  eng::Engine engine;
  std::shared_ptr<eng::RenderSystem> render;
  std::function<void(eng::Scene&)> content;

  void start(int w, int h) {
    render = eng::RenderSystem::offscreen(w, h);
    engine.addSystem(render);
    engine.registerScene(0, "s", [this](eng::Scene& s) {
      auto& cam = s.createObject("Main Camera");
      cam.setTag("MainCamera");
      auto* c = cam.addComponent<eng::Camera>();
      c->setOrthographicSize(5);
      c->setBackgroundColor(kSky);
      cam.transform().setLocalPosition({0, 0, -10});
      if (content) content(s);
    });
    engine.loadSceneNow(0);
  }
  eng::SpriteRenderer* spriteAt(eng::Scene& s, const char* name, eng::Vec3 pos,
                                eng::SpritePtr sprite) {
    auto& o = s.createObject(name);
    o.transform().setLocalPosition(pos);
    return o.addComponent<eng::SpriteRenderer>(std::move(sprite));
  }
  ~Offscreen() override {
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  }
};

TEST_F(Offscreen, FlashMaterialDrawsTheSpritesShapeInPlainWhite) {
  eng::MaterialPtr flash = eng::Material::create("WhiteMaterial", eng::MaterialKind::Flash);
  content = [&](eng::Scene& s) {
    spriteAt(s, "normal", {-1, 0, 0}, halfRedSprite());
    auto* f = spriteAt(s, "flashed", {1, 0, 0}, halfRedSprite());
    f->setMaterial(flash);
    f->setColor({0.5f, 0.5f, 0.5f, 1});  // the flash ignores the tint's colour
  };
  start(90, 160);
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  ASSERT_EQ(px.width(), 90);
  ASSERT_EQ(px.height(), 160);
  // The normal sprite spans x 21..36 (centre -1); its right half is red, its left half shows the
  // sky.
  EXPECT_TRUE(near(px.at(33, 80), {255, 0, 0, 255})) << str(px.at(33, 80));
  EXPECT_TRUE(near(px.at(24, 80), kSkyPx)) << str(px.at(24, 80));
  // The flashed one spans x 53..68: white where the picture is opaque, sky where it is clear.
  EXPECT_TRUE(near(px.at(65, 80), {255, 255, 255, 255})) << str(px.at(65, 80));
  EXPECT_TRUE(near(px.at(56, 80), kSkyPx)) << str(px.at(56, 80));
  EXPECT_EQ(render->lastFrameStats().sprites, 2);

  // Putting the remembered material back restores the picture.
  eng::find("flashed")->getComponent<eng::SpriteRenderer>()->setMaterial(nullptr);
  engine.run(1);
  px = render->readPixels();
  EXPECT_TRUE(near(px.at(65, 80), {128, 0, 0, 255})) << str(px.at(65, 80));
}

TEST_F(Offscreen, SilhouetteMaterialDrawsTheSpritesShapeInItsOwnColour) {
  eng::MaterialPtr green =
      eng::Material::create("rim", eng::MaterialKind::Silhouette, {0, 1, 0, 1});
  content = [&](eng::Scene& s) {
    auto* r = spriteAt(s, "rim", {1, 0, 0}, halfRedSprite());
    r->setMaterial(green);
    r->setColor({0.5f, 0.5f, 0.5f, 1});  // only the renderer's alpha counts
  };
  start(90, 160);
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  EXPECT_TRUE(near(px.at(65, 80), {0, 255, 0, 255})) << str(px.at(65, 80));
  EXPECT_TRUE(near(px.at(56, 80), kSkyPx)) << str(px.at(56, 80));
}

TEST_F(Offscreen, ADrawOffsetMovesThePictureButNotTheCamerasConversions) {
  content = [&](eng::Scene& s) { spriteAt(s, "square", {0, 0, 0}, solidSprite({255, 0, 0, 255})); };
  start(90, 160);
  engine.run(1);
  auto* camera = eng::Camera::main();
  const eng::Vec3 corner = camera->screenToWorldPoint({90, 160, 0});
  camera->setDrawOffset({0, 1});
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  // The square, one unit, spans y 72..87 at rest; one unit up it spans 56..71.
  EXPECT_TRUE(near(px.at(45, 64), {255, 0, 0, 255})) << str(px.at(45, 64));
  EXPECT_TRUE(near(px.at(45, 80), kSkyPx)) << str(px.at(45, 80));
  EXPECT_EQ(camera->screenToWorldPoint({90, 160, 0}).y, corner.y);
}

TEST_F(Offscreen, TintAndAdditiveMaterialsMixTheirColours) {
  content = [&](eng::Scene& s) {
    auto* t = spriteAt(s, "tint", {-1, 0, 0}, solidSprite({255, 255, 255, 255}));
    t->setMaterial(eng::Material::create("yellowMaterial", eng::MaterialKind::Tint, {1, 1, 0, 1}));
    t->setColor({1, 0.5f, 1, 1});
    auto* a = spriteAt(s, "glow", {1, 0, 0}, solidSprite({0x40, 0x40, 0x00, 255}));
    a->setMaterial(eng::Material::create("glow", eng::MaterialKind::Additive));
  };
  start(90, 160);
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  EXPECT_TRUE(near(px.at(29, 80), {255, 128, 0, 255})) << str(px.at(29, 80));
  EXPECT_TRUE(near(px.at(61, 80), {0x60, 0x80, 0xa0, 255})) << str(px.at(61, 80));  // sky + glow
}

TEST_F(Offscreen, ScreenshotShowsSortedSpritesInsideBlackLetterboxBars) {
  content = [&](eng::Scene& s) {
    // Three overlapping squares at the centre: order beats depth, depth beats creation.
    spriteAt(s, "front by order", {0, 0, 5}, solidSprite({0, 255, 0, 255}))->setSortingOrder(2);
    spriteAt(s, "back", {0.5f, 0, 0}, solidSprite({255, 0, 0, 255}));
    spriteAt(s, "near", {0.5f, 0.5f, -1}, solidSprite({255, 255, 0, 255}));
    spriteAt(s, "off screen", {40, 0, 0}, solidSprite({255, 0, 255, 255}));
    auto* hidden = spriteAt(s, "disabled", {-2, 3, 0}, solidSprite({255, 0, 255, 255}));
    hidden->setEnabled(false);
  };
  start(200, 160);  // wider than 9:16: a 90-pixel view with 55-pixel bars on each side
  engine.run(1);
  EXPECT_EQ(render->viewport(), (eng::Viewport{55, 0, 90, 160}));
  EXPECT_EQ(eng::Screen::width(), 90);
  EXPECT_EQ(eng::Screen::height(), 160);

  eng::PixelBuffer px = render->readPixels();
  ASSERT_EQ(px.width(), 200);
  for (auto [x, y] : {std::pair{5, 5}, {54, 80}, {145, 80}, {199, 159}})
    EXPECT_TRUE(near(px.at(x, y), {0, 0, 0, 255}, 0))
        << "bar at " << x << "," << y << str(px.at(x, y));
  const int ox = 55;
  EXPECT_TRUE(near(px.at(ox + 2, 2), kSkyPx)) << str(px.at(ox + 2, 2));
  EXPECT_TRUE(near(px.at(ox + 45, 80), {0, 255, 0, 255})) << "highest order on top";
  EXPECT_TRUE(near(px.at(ox + 58, 78), {255, 255, 0, 255})) << "nearer z over farther";
  EXPECT_TRUE(near(px.at(ox + 58, 86), {255, 0, 0, 255})) << str(px.at(ox + 58, 86));
  EXPECT_TRUE(near(px.at(ox + 13, 32), kSkyPx)) << "disabled renderer drew";
  EXPECT_EQ(render->lastFrameStats().sprites, 3) << "off-screen sprite culled";

  eng::PixelBuffer view = render->readPixels(true);
  ASSERT_EQ(view.width(), 90);
  EXPECT_TRUE(near(view.at(45, 80), {0, 255, 0, 255}));

  // The PNG holds the same pixels as 24-bit RGB.
  std::vector<uint8_t> png = eng::encodePng(view);
  ASSERT_GT(png.size(), 8u);
  int w = 0, h = 0, n = 0;
  unsigned char* decoded = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 0);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(n, 3);
  const unsigned char* centre = decoded + (80 * 90 + 45) * 3;
  EXPECT_TRUE(near({centre[0], centre[1], centre[2], 255}, {0, 255, 0, 255}));
  stbi_image_free(decoded);
}

// A 90 x 160 background (the whole 9:16 view) whose every pixel tells where it comes from: red is
// the row, green twice the column.
eng::SpritePtr mapSprite() {
  eng::PixelBuffer px(90, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 90; ++x) px.at(x, y) = {uint8_t(y), uint8_t(2 * x), 100, 255};
  return eng::Sprite::create(std::move(px), 16);
}

// A background pixel darkened to `light` of itself, as the bars show it.
Rgba8 dimmed(Rgba8 p, float light) {
  return {uint8_t(p.r * light + 0.5f), uint8_t(p.g * light + 0.5f), uint8_t(p.b * light + 0.5f),
          255};
}

// The whole output and the game view alone, one frame of a background and a plane taller than
// the view in front of it, with the bars filled from the background layer or not.
std::pair<eng::PixelBuffer, eng::PixelBuffer> drawBackgroundAndPlane(int w, int h,
                                                                     std::optional<int> fill,
                                                                     bool mirrorUpDown,
                                                                     eng::Viewport& vp) {
  eng::Engine engine;
  auto render = eng::RenderSystem::offscreen(w, h);
  engine.addSystem(render);
  engine.registerScene(0, "s", [&](eng::Scene& s) {
    auto& cam = s.createObject("Main Camera");
    cam.transform().setLocalPosition({0, 0, -10});
    auto* c = cam.addComponent<eng::Camera>();
    c->setOrthographicSize(5);
    c->setBarFillOrder(fill);
    c->setBarFillMirrorsUpDown(mirrorUpDown);
    auto& bg = s.createObject("Background");
    bg.addComponent<eng::SpriteRenderer>(mapSprite())->setSortingOrder(-100);
    auto& plane = s.createObject("tall plane");
    plane.transform().setLocalPosition({2, 0, 0});
    plane.transform().setLocalScale({0.5f, 14, 1});
    plane.addComponent<eng::SpriteRenderer>(solidSprite({255, 0, 255, 255}));
  });
  engine.loadSceneNow(0);
  engine.run(1);
  vp = render->viewport();
  auto out = std::pair{render->readPixels(), render->readPixels(true)};
  eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  return out;
}

TEST(BarFill, BarsContinueTheBackgroundAndLeaveTheViewAsItWas) {
  struct Case {
    const char* shape;
    int w, h;
    bool mirrorUpDown;
    // Output pixels in a bar and the background pixels they must continue.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> continues;
  };
  const Case cases[] = {
      // 20-pixel bars above and below: the picture repeats up and down.
      {"tall", 90, 200, false, {{{10, 19}, {10, 159}}, {{10, 0}, {10, 140}}, {{70, 180}, {70, 0}}}},
      // A picture that does not tile is mirrored at its top and bottom edges instead.
      {"tall, mirrored",
       90,
       200,
       true,
       {{{10, 19}, {10, 0}}, {{10, 0}, {10, 19}}, {{70, 180}, {70, 159}}}},
      // 55-pixel bars left and right: the picture is mirrored at each side.
      {"wide",
       200,
       160,
       false,
       {{{54, 30}, {0, 30}}, {{53, 30}, {1, 30}}, {{145, 99}, {89, 99}}, {{5, 60}, {49, 60}}}},
  };
  const eng::PixelBuffer bg = mapSprite()->pixels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    eng::Viewport vp;
    auto [plainAll, plainView] = drawBackgroundAndPlane(c.w, c.h, std::nullopt, false, vp);
    auto [all, view] = drawBackgroundAndPlane(c.w, c.h, -100, c.mirrorUpDown, vp);
    EXPECT_EQ(plainAll.at(0, 0), (Rgba8{0, 0, 0, 255})) << "unasked, the bars stay black";
    ASSERT_EQ(view.width(), plainView.width());
    ASSERT_EQ(view.height(), plainView.height());
    int changed = 0;
    for (int y = 0; y < view.height(); ++y)
      for (int x = 0; x < view.width(); ++x) changed += view.at(x, y) == plainView.at(x, y) ? 0 : 1;
    EXPECT_EQ(changed, 0) << "pixels of the game view changed";

    // The background's blue is 100 everywhere, so a bar pixel's blue tells how much it was
    // darkened: none beside the view (no seam), more farther out, never below half above and
    // below it; beside it, where the mirrored scene reads as more play area, down to 15%.
    const eng::PixelBuffer& shown = all;  // clang 14 lambdas cannot capture a structured binding
    auto lightAt = [&](int x, int y) { return float(shown.at(x, y).b) / 100.0f; };
    for (const auto& [out, src] : c.continues) {
      const float light = lightAt(out.first, out.second);
      EXPECT_GE(light, vp.y > 0 ? 0.47f : 0.13f);
      Rgba8 want = dimmed(bg.at(src.first, src.second), light);
      Rgba8 got = all.at(out.first, out.second);
      EXPECT_TRUE(near(got, want))
          << out.first << "," << out.second << " is " << str(got) << ", not " << str(want);
    }
    if (vp.y > 0) {
      EXPECT_GT(lightAt(10, vp.y - 1), 0.95f) << "a seam above the view";
      EXPECT_GT(lightAt(10, vp.y - 1), lightAt(10, 0));
      EXPECT_LT(lightAt(10, 0), 0.6f);
    } else {
      EXPECT_GT(lightAt(vp.x - 1, 30), 0.95f) << "a seam left of the view";
      EXPECT_GT(lightAt(vp.x - 1, 30), lightAt(0, 30));
      EXPECT_LT(lightAt(0, 30), 0.4f);
    }
    // The plane (x = 2, 32 pixels right of the centre) stops at the view's edge.
    const int planeX = vp.x + vp.w / 2 + 32;
    EXPECT_TRUE(near(all.at(planeX, vp.y + 1), {255, 0, 255, 255}));
    if (vp.y > 0) {
      EXPECT_TRUE(near(all.at(planeX, vp.y - 2), dimmed(bg.at(77, c.mirrorUpDown ? 1 : 158),
                                                        lightAt(planeX, vp.y - 2))));
    }
  }
}

// A backdrop over the whole view lets the renderer skip what lies under it, but only when nothing
// under it can show: a clear pixel, a gap at an edge or a see-through tint must still show it.
TEST_F(Offscreen, WholeViewBackdropHidesOnlyWhatItReallyCovers) {
  const Rgba8 kGrass{10, 200, 60, 255};
  const Rgba8 kRed{255, 0, 0, 255};
  struct Case {
    const char* name;
    bool clearCorners;
    float shiftPixels;
    float alpha;
    Rgba8 atCorner, atCentre;
    int spritesDrawn;
  };
  const Rgba8 halfRedGrass{133, 100, 30, 255};
  const Case cases[] = {
      {"opaque, covering", false, 0, 1, kGrass, kGrass, 2},
      {"clear corner pixels", true, 0, 1, kSkyPx, kGrass, 3},
      {"two pixels short on the left", false, 2, 1, kSkyPx, kGrass, 3},
      {"half see-through", false, 0, 0.5f, {21, 132, 110, 255}, halfRedGrass, 3},
  };
  start(90, 160);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::PixelBuffer pic(90, 160, kGrass);
    if (c.clearCorners)
      for (int x : {0, 1, 88, 89})
        for (int y : {0, 1, 158, 159}) pic.at(x, y) = {};
    auto backdrop = eng::Sprite::create(std::move(pic), 16);
    content = [&](eng::Scene& s) {
      spriteAt(s, "under", {0, 0, 0}, solidSprite(kRed))->setSortingOrder(-200);
      auto* b = spriteAt(s, "backdrop", {c.shiftPixels / 16, 0, 0}, backdrop);
      b->setSortingOrder(-100);
      b->setColor({1, 1, 1, c.alpha});
      spriteAt(s, "over", {0, 3, 0}, solidSprite({0, 0, 255, 255}));
    };
    engine.loadSceneNow(0);
    engine.run(1);
    eng::PixelBuffer px = render->readPixels();
    EXPECT_TRUE(near(px.at(0, 0), c.atCorner, 3)) << str(px.at(0, 0));
    EXPECT_TRUE(near(px.at(45, 80), c.atCentre, 3)) << str(px.at(45, 80));
    EXPECT_TRUE(near(px.at(45, 32), {0, 0, 255, 255})) << "what is over it still drawn";
    EXPECT_EQ(render->lastFrameStats().sprites, c.spritesDrawn);
  }
}

// A scrolling background is two tiles: together they hide the view, unless they leave a gap.
TEST_F(Offscreen, TilesThatTogetherHideTheViewHideWhatIsUnderThem) {
  const Rgba8 kGrass{10, 200, 60, 255};
  auto tile = eng::Sprite::create(eng::PixelBuffer(90, 80, kGrass), 16);  // half the view's height
  start(90, 160);
  for (float gapPixels : {0.0f, 4.0f}) {
    SCOPED_TRACE(gapPixels);
    content = [&](eng::Scene& s) {
      spriteAt(s, "under", {0, 0, 0}, solidSprite({255, 0, 0, 255}))->setSortingOrder(-200);
      for (float y : {2.5f + gapPixels / 32, -2.5f - gapPixels / 32})
        spriteAt(s, "tile", {0, y, 0}, tile)->setSortingOrder(-100);
    };
    engine.loadSceneNow(0);
    engine.run(1);
    eng::PixelBuffer px = render->readPixels();
    EXPECT_TRUE(near(px.at(45, 40), kGrass)) << str(px.at(45, 40));
    if (gapPixels == 0) {
      EXPECT_EQ(render->lastFrameStats().sprites, 2) << "drew what the tiles hide";
    } else {
      EXPECT_TRUE(near(px.at(5, 80), kSkyPx)) << str(px.at(5, 80));
      EXPECT_TRUE(near(px.at(45, 80), {255, 0, 0, 255})) << str(px.at(45, 80));
      EXPECT_EQ(render->lastFrameStats().sprites, 3);
    }
  }
}

TEST_F(Offscreen, RotatedAndFlippedSpritesLandWhereTheirCornersAre) {
  // A 2 x 1 unit sprite, red on its right half; turned a quarter, the red half points up.
  eng::PixelBuffer pic(32, 16, {0, 0, 255, 255});
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) pic.at(x, y) = {255, 0, 0, 255};
  auto sprite = eng::Sprite::create(std::move(pic), 16);
  content = [&](eng::Scene& s) {
    spriteAt(s, "turned", {-1.5f, 0, 0}, sprite)->gameObject().transform().setLocalRotation(90);
    spriteAt(s, "flipped", {1.5f, 0, 0}, sprite)->setFlipX(true);
  };
  start(90, 160);
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  // Turned one at pixel x 21, spanning y 64..96: red above its centre, blue below.
  EXPECT_TRUE(near(px.at(21, 70), {255, 0, 0, 255})) << str(px.at(21, 70));
  EXPECT_TRUE(near(px.at(21, 90), {0, 0, 255, 255})) << str(px.at(21, 90));
  // Flipped one at pixel x 69, spanning x 53..85: red on the left now.
  EXPECT_TRUE(near(px.at(58, 80), {255, 0, 0, 255})) << str(px.at(58, 80));
  EXPECT_TRUE(near(px.at(80, 80), {0, 0, 255, 255})) << str(px.at(80, 80));
}

TEST_F(Offscreen, OverlaysDrawAfterTheSceneInViewPixels) {
  start(200, 160);
  auto font = eng::Font::loadDefault();
  ASSERT_NE(font, nullptr);
  int calls = 0;
  int id = render->addOverlay([&](eng::Graphics& g) {
    ++calls;
    EXPECT_EQ(g.size(), (eng::Vec2{90, 160}));
    g.fillRect({0, 0, 10, 10}, {1, 1, 1, 1});
    g.strokeRect({20, 20, 30, 30}, {0, 1, 0, 1}, 2);
    eng::TextStyle style;
    style.size = 30;
    style.color = {1, 1, 0, 1};
    style.outlineWidth = 2;
    g.drawText(*font, "Hi", {10, 100}, style);
  });
  engine.run(1);
  EXPECT_EQ(calls, 1);
  eng::PixelBuffer px = render->readPixels(true);
  EXPECT_TRUE(near(px.at(5, 5), {255, 255, 255, 255}))
      << "rect at the view's corner, not the window's";
  EXPECT_TRUE(near(px.at(21, 35), {0, 255, 0, 255})) << "frame edge";
  EXPECT_TRUE(near(px.at(35, 35), kSkyPx)) << "frame inside left clear";
  int yellow = 0, black = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 5; x < 60; ++x) {
      Rgba8 p = px.at(x, y);
      yellow += near(p, {255, 255, 0, 255}, 10);
      black += p.r < 40 && p.g < 40 && p.b < 40;
    }
  EXPECT_GT(yellow, 30) << "text fill";
  EXPECT_GT(black, 30) << "text outline";

  render->removeOverlay(id);
  engine.run(1);
  EXPECT_EQ(calls, 1);
}

// A label whose size changes every frame (a pop) is drawn from a texture made at a larger size,
// not one made at every size it passes; held at one size for two frames it gets its own texture,
// and then looks exactly as a label only ever drawn at that size.
TEST(LabelSizes, ALabelChangingSizeIsDrawnFromALargerTextureUntilItHoldsASize) {
  auto font = eng::Font::loadDefault();
  ASSERT_NE(font, nullptr);
  struct Run {
    std::vector<int> made;
    std::vector<int> inked;  // pixels of the label's fill colour, frame by frame
    eng::PixelBuffer last;
  };
  auto draw = [&](std::vector<float> sizes) {
    eng::Engine engine;
    auto render = eng::RenderSystem::offscreen(90, 160);
    engine.addSystem(render);
    engine.registerScene(0, "s", [](eng::Scene&) {});
    engine.loadSceneNow(0);
    float size = 0;
    render->addOverlay([&](eng::Graphics& g) {
      eng::TextStyle style;
      style.size = size;
      style.color = {1, 1, 0, 1};
      style.outlineWidth = size / 8;
      g.drawText(*font, "Go", {10, 60}, style);
    });
    Run run;
    for (float s : sizes) {
      size = s;
      engine.run(1);
      run.made.push_back(render->lastFrameStats().labelsMade);
      run.last = render->readPixels(true);
      int inked = 0;
      for (int y = 0; y < run.last.height(); ++y)
        for (int x = 0; x < run.last.width(); ++x)
          inked += near(run.last.at(x, y), {255, 255, 0, 255}, 60);
      run.inked.push_back(inked);
    }
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
    return run;
  };
  const Run popped = draw({20, 26, 32, 29, 27, 25, 25, 25});
  EXPECT_EQ(popped.made, (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 0}));
  for (size_t i = 1; i < popped.inked.size(); ++i) {
    EXPECT_GT(popped.inked[i], popped.inked[0]) << "frame " << i << " shows the label at its size";
    if (i >= 3 && i <= 5) {
      EXPECT_LT(popped.inked[i], popped.inked[i - 1] + 10) << "frame " << i;
    }
  }
  const Run plain = draw({25});
  ASSERT_EQ(plain.last.width(), popped.last.width());
  int differ = 0;
  for (int y = 0; y < plain.last.height(); ++y)
    for (int x = 0; x < plain.last.width(); ++x)
      differ += !near(plain.last.at(x, y), popped.last.at(x, y), 0);
  EXPECT_EQ(differ, 0);
}

// On-screen messages go over the interface whichever joined first, and a dimming over the whole
// view reaches into the bars beside it without touching the view.
TEST_F(Offscreen, OverlayLayersAndADimmingThatFillsTheBars) {
  start(200, 160);  // a 90-pixel view between two 55-pixel bars
  std::vector<std::string> order;
  render->addOverlay([&](eng::Graphics&) { order.push_back("message"); },
                     eng::RenderSystem::kMessageLayer);
  render->addOverlay([&](eng::Graphics& g) {
    order.push_back("interface");
    g.fillAroundView({1, 0, 0, 1});
  });
  render->addOverlay([&](eng::Graphics&) { order.push_back("interface, later"); });
  engine.run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"interface", "interface, later", "message"}));
  eng::PixelBuffer all = render->readPixels();
  EXPECT_TRUE(near(all.at(10, 80), {255, 0, 0, 255})) << str(all.at(10, 80));
  EXPECT_TRUE(near(all.at(190, 80), {255, 0, 0, 255})) << str(all.at(190, 80));
  EXPECT_TRUE(near(all.at(100, 80), kSkyPx)) << "the view itself is the interface's to draw";
}

// An overlay that starts with an opaque picture over the whole view (a menu's backdrop) hides the
// world, which is then not drawn at all; anything less and the world is drawn under it.
TEST_F(Offscreen, AnOverlaysCoveringBackdropLeavesTheWorldOut) {
  const Rgba8 kGrass{10, 200, 60, 255};
  struct Case {
    const char* name;
    bool fillFirst;  // a rectangle before the picture
    eng::Rect dst;
    float alpha;
    int worldSprites;
  };
  const Case cases[] = {
      {"opaque, covering", false, {0, 0, 90, 160}, 1, 0},
      {"half see-through", false, {0, 0, 90, 160}, 0.5f, 1},
      {"a pixel short", false, {1, 0, 89, 160}, 1, 1},
      {"after a rectangle", true, {0, 0, 90, 160}, 1, 1},
  };
  content = [&](eng::Scene& s) { spriteAt(s, "red", {0, 0, 0}, solidSprite({255, 0, 0, 255})); };
  start(90, 160);
  auto backdrop = eng::Sprite::create(eng::PixelBuffer(90, 160, kGrass), 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int id = render->addOverlay([&](eng::Graphics& g) {
      if (c.fillFirst) g.fillRect({0, 0, 2, 2}, {0, 0, 0, 0.1f});
      g.drawSprite(*backdrop, c.dst, {1, 1, 1, c.alpha});
    });
    engine.run(1);
    EXPECT_EQ(render->lastFrameStats().sprites, c.worldSprites);
    eng::PixelBuffer px = render->readPixels();
    if (c.alpha == 1) {
      EXPECT_TRUE(near(px.at(45, 80), kGrass)) << str(px.at(45, 80));
    }
    render->removeOverlay(id);
  }
}

// A large picture that can be made again gives up its copy once its texture exists, and gets it
// back when a texture must be made from it again (here the white flash shape).
TEST_F(Offscreen, ALargePictureIsReloadedWhenItsCopyWasDropped) {
  int reloads = 0;
  auto picture = [] {
    eng::PixelBuffer px(160, 160, {255, 0, 0, 255});
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 80; ++x) px.at(x, y) = {};
    return px;
  };
  auto big = eng::Sprite::create(picture(), 160);
  big->setReload([&] {
    ++reloads;
    return picture();
  });
  auto small = solidSprite({0, 0, 255, 255});
  small->setReload([&] {
    ADD_FAILURE() << "a small picture keeps its copy";
    return eng::PixelBuffer(16, 16, {0, 0, 255, 255});
  });
  eng::SpriteRenderer* r = nullptr;
  content = [&](eng::Scene& s) {
    r = spriteAt(s, "big", {0, 0, 0}, big);
    spriteAt(s, "small", {0, 3, 0}, small);
  };
  start(90, 160);
  engine.run(1);
  EXPECT_TRUE(big->pixels().empty());
  EXPECT_EQ(big->pixels().width(), 160) << "the size stays";
  EXPECT_FALSE(small->pixels().empty());
  EXPECT_EQ(reloads, 0);

  r->setMaterial(eng::Material::create("WhiteMaterial", eng::MaterialKind::Flash));
  engine.run(1);
  EXPECT_EQ(reloads, 1);
  eng::PixelBuffer px = render->readPixels();
  EXPECT_TRUE(near(px.at(50, 80), {255, 255, 255, 255})) << str(px.at(50, 80));
  EXPECT_TRUE(near(px.at(40, 80), kSkyPx)) << "the clear half stays clear";
  engine.run(1);
  EXPECT_EQ(reloads, 1) << "made once, not every frame";
}

// Once a scene is gone, the pictures the next scene does not draw give up their textures within a
// second, not ten: drawn again, they are made again from their reload. One both scenes draw stays.
TEST_F(Offscreen, TexturesOfAFinishedSceneGoSoonAfter) {
  int keptReloads = 0, goneReloads = 0;
  auto counted = [](int& reloads, Rgba8 c) {
    auto s = solidSprite(c, 64);
    s->setReload([&reloads, c] {
      ++reloads;
      return eng::PixelBuffer(64, 64, c);
    });
    return s;
  };
  auto kept = counted(keptReloads, {255, 0, 0, 255});
  auto gone = counted(goneReloads, {0, 0, 255, 255});
  bool withGone = true;
  content = [&](eng::Scene& s) {
    spriteAt(s, "kept", {-1, 0, 0}, kept);
    if (withGone) spriteAt(s, "gone", {1, 0, 0}, gone);
  };
  start(90, 160);
  engine.run(2);
  withGone = false;
  engine.loadSceneNow(0);
  engine.run(60);
  EXPECT_EQ(goneReloads, 0) << "not drawn, not made";
  render->addOverlay([&](eng::Graphics& g) { g.drawSprite(*gone, {50, 60, 20, 20}, {1, 1, 1, 1}, nullptr, 0); });
  engine.run(1);
  EXPECT_EQ(goneReloads, 1);
  EXPECT_EQ(keptReloads, 0);
  EXPECT_TRUE(near(render->readPixels().at(60, 70), {0, 0, 255, 255}));
}

// A picture made later is made the first time it is drawn, once, and is drawn as made; one that
// is never shown is never made, until asked; a maker that fails leaves a blank picture and a line.
TEST_F(Offscreen, APictureMadeLaterIsMadeWhenFirstShownAndOnce) {
  eng::LogCapture logs;
  eng::setLogToStderr(false);
  int shownMade = 0, hiddenMade = 0;
  auto shown = eng::Sprite::createLater([&] {
    ++shownMade;
    return eng::Sprite::Made{eng::PixelBuffer(16, 16, {255, 0, 0, 255}), 16, {0.5f, 0.5f}};
  });
  auto hidden = eng::Sprite::createLater([&] {
    ++hiddenMade;
    return eng::Sprite::Made{eng::PixelBuffer(32, 8, {0, 0, 255, 255}), 16, {0, 1}};
  });
  auto failing = eng::Sprite::createLater([]() -> eng::Sprite::Made { throw std::runtime_error("no paint"); });
  failing->setAssetName("broken");
  content = [&](eng::Scene& s) {
    spriteAt(s, "shown", {0, 0, 0}, shown);
    spriteAt(s, "hidden", {2, 0, 0}, hidden)->gameObject().setActive(false);
    spriteAt(s, "failing", {-2, 0, 0}, failing);
  };
  start(90, 160);
  EXPECT_EQ(shownMade + hiddenMade, 0) << "building the scene makes no picture";
  engine.run(2);
  EXPECT_EQ(shownMade, 1);
  EXPECT_EQ(hiddenMade, 0);
  eng::PixelBuffer px = render->readPixels();
  EXPECT_TRUE(near(px.at(45, 80), {255, 0, 0, 255})) << str(px.at(45, 80));
  EXPECT_TRUE(near(px.at(13, 80), kSkyPx)) << "the failed picture is drawn blank";
  EXPECT_EQ(logs.countContaining("Cannot make the picture broken: no paint"), 1);

  EXPECT_FALSE(hidden->made());
  EXPECT_EQ(hidden->width(), 2.0f) << "its size makes it";
  EXPECT_EQ(hidden->pivot(), (eng::Vec2{0, 1}));
  EXPECT_TRUE(hidden->made());
  hidden->makeNow();
  EXPECT_EQ(hiddenMade, 1);
}

// With a budget for making textures, a frame makes at least one and holds back the draws whose
// texture it has not made in time; the frames after it catch up, and the frame that holds
// nothing back is the whole picture.
TEST_F(Offscreen, ABudgetForMakingTexturesSpreadsThemOverFrames) {
  content = [&](eng::Scene& s) {
    for (float x : {-2.0f, 0.0f, 2.0f}) spriteAt(s, "square", {x, 0, 0}, solidSprite({255, 0, 0, 255}));
  };
  start(90, 160);
  render->setTextureMakingBudget(1e-9);
  std::vector<int> heldBack;
  for (int i = 0; i < 4; ++i) {
    engine.run(1);
    heldBack.push_back(render->lastFrameStats().heldBack);
  }
  EXPECT_EQ(heldBack, (std::vector<int>{2, 1, 0, 0}));
  eng::PixelBuffer px = render->readPixels();
  for (int x : {13, 45, 77}) EXPECT_TRUE(near(px.at(x, 80), {255, 0, 0, 255})) << "column " << x;
  render->setTextureMakingBudget(0);
  engine.run(1);
  EXPECT_EQ(render->lastFrameStats().heldBack, 0);
}

// Two pictures that meet at a fraction of a pixel leave no seam between them: the software
// renderer would cut each corner and size down on its own and leave a column of sky.
TEST_F(Offscreen, PicturesThatMeetLeaveNoSeam) {
  content = [&](eng::Scene& s) {
    for (float x : {-0.65f, 0.65f}) {
      auto* square = spriteAt(s, "square", {x, 0, 0}, solidSprite({255, 0, 0, 255}));
      square->transform().setLocalScale({1.3f, 1.3f, 1});  // 20.8 pixels, meeting at pixel 45
    }
  };
  start(90, 160);
  engine.run(1);
  eng::PixelBuffer px = render->readPixels();
  for (int x = 26; x < 64; ++x) EXPECT_TRUE(near(px.at(x, 80), {255, 0, 0, 255})) << "column " << x;
}

// The software renderer scales a blended picture anew at every copy; one drawn at the same size
// frame after frame is kept scaled instead. The kept copy must draw exactly the same pixels, with
// every tint, blend and edge, and a picture that changes size must not pile copies up.
TEST_F(Offscreen, PicturesKeptAtTheirDrawnSizeDrawTheSamePixels) {
  eng::PixelBuffer ramp(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ramp.at(x, y) = {uint8_t(x * 16), uint8_t(255 - y * 16), uint8_t(x * y), uint8_t(40 + x * 13)};
  auto faded = eng::Sprite::create(ramp, 16);
  eng::SpriteRenderer* growing = nullptr;
  content = [&](eng::Scene& s) {
    auto* tinted = spriteAt(s, "tinted", {-1.2f, 1, 0}, faded);
    tinted->transform().setLocalScale({1.37f, 1.37f, 1});
    tinted->setColor({1, 0.6f, 0.8f, 0.7f});
    auto* glow = spriteAt(s, "glow", {1, 1, 0}, faded);
    glow->transform().setLocalScale({0.71f, 0.9f, 1});
    glow->setMaterial(eng::Material::create("glow", eng::MaterialKind::Additive));
    // Half outside the view: clipped by the picture's edge.
    auto* edge = spriteAt(s, "edge", {-2.6f, -1, 0}, solidSprite({0, 200, 90, 255}));
    edge->transform().setLocalScale({1.6f, 2.3f, 1});
    growing = spriteAt(s, "growing", {1, -3, 0}, faded);
  };
  start(90, 160);
  render->addOverlay([&](eng::Graphics& g) {
    g.drawSpriteRegion(*faded, {4, 4, 8, 6}, {10.3f, 130.2f, 29.6f, 19.1f}, {0.5f, 1, 0.7f, 0.9f});
  });
  engine.run(1);
  const eng::PixelBuffer scaledEachTime = render->readPixels();
  EXPECT_EQ(render->lastFrameStats().scaledCopies, 0) << "a size seen once is not kept";
  engine.run(2);
  EXPECT_GE(render->lastFrameStats().scaledCopies, 4);
  const eng::PixelBuffer fromCopies = render->readPixels();
  ASSERT_EQ(fromCopies.width(), scaledEachTime.width());
  int differing = 0;
  for (int y = 0; y < fromCopies.height(); ++y)
    for (int x = 0; x < fromCopies.width(); ++x) {
      const Rgba8 a = scaledEachTime.at(x, y), b = fromCopies.at(x, y);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(differing, 0);

  const int kept = render->lastFrameStats().scaledCopies;
  for (int i = 0; i < 20; ++i) {
    growing->transform().setLocalScale({1 + 0.13f * float(i), 1 + 0.13f * float(i), 1});
    engine.run(1);
  }
  EXPECT_EQ(render->lastFrameStats().scaledCopies, kept) << "no size of it was seen twice";
}

TEST(NullRenderSystem, RunsOverlaysButHasNoPixels) {
  eng::LogCapture logs;
  eng::Engine engine;
  auto null = std::make_shared<eng::NullRenderSystem>();
  engine.addSystem(null);
  engine.registerScene(0, "s", [](eng::Scene&) {});
  engine.loadSceneNow(0);
  int calls = 0;
  null->addOverlay([&](eng::Graphics& g) {
    ++calls;
    EXPECT_EQ(g.size(), (eng::Vec2{540, 960}));
  });
  engine.run(3);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(null->readPixels().empty());
}

TEST(Png, EmptyPicturesAndUnwritablePathsFailWithALogLine) {
  eng::LogCapture logs;
  eng::setLogToStderr(false);
  EXPECT_TRUE(eng::encodePng({}).empty());
  EXPECT_FALSE(eng::savePng(eng::PixelBuffer(2, 2), "no-such-dir/x/shot.png"));
  EXPECT_EQ(logs.countContaining("no-such-dir/x/shot.png"), 1);
}

}  // namespace
