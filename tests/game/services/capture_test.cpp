// The share-score picture from the real renderer: a letterboxed window under SDL's dummy video
// driver, a scene drawn with its UI on top, and the PNG that ShareScore writes read back.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <array>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/platform_services.h"
#include "eng/render.h"
#include "eng/storage/folders.h"
#include "eng/ui.h"
#include "game/content/UiBuilder.h"
#include "game/services/ShareButton.h"

namespace {

TEST(ShareScoreCapture, ThePictureIsTheGameViewAsDrawnWithItsUi) {
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  eng::Services::reset();
  eng::Engine engine;
  eng::PlatformConfig config;
  config.mode = eng::PlatformMode::Offscreen;
  config.width = 640;  // wider than 9:16: the view is letterboxed to 540 x 960
  config.height = 960;
  auto platform = eng::Platform::create(config);
  platform->install(engine);
  engine.addSystem(std::make_shared<eng::ui::UISystem>());
  eng::installPlatformServices(engine, *platform, {});
  auto share = std::make_shared<eng::NullShare>();
  eng::Services::setShare(share);

  ShareButton* button = nullptr;
  engine.registerScene(0, "s", [&](eng::Scene& s) {
    auto& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>()->setBackgroundColor({0, 0, 1, 1});
    auto& canvas = s.createObject("Canvas");
    canvas.addComponent<eng::ui::Canvas>();
    canvas.addComponent<eng::ui::RectTransform>()->stretch();
    // A red square in the top-left corner of the view, half transparent.
    auto& mark = content::ui::widget(canvas, "mark", {0, 1}, {100, -100}, {200, 200});
    content::ui::image(mark, nullptr, eng::Color(1, 0, 0, 0.5f));
    button = mark.addComponent<ShareButton>();
  });
  engine.loadSceneNow(0);
  engine.frame(1.0 / 60);
  ASSERT_EQ(eng::Screen::width(), 540);
  button->ShareScore();
  engine.frame(1.0 / 60);
  platform->present();

  ASSERT_EQ(share->requests().size(), 1u) << (logs.lines().empty() ? "" : logs.lines()[0].text);
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load(share->requests()[0].filePath.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(channels, 3);
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (size_t(y) * w + x) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The UI is in the picture, blended over the scene as on screen; no letterbox bar is.
  const auto mark = at(50, 50);
  EXPECT_GT(mark[0], 100);
  EXPECT_GT(mark[2], 100);
  EXPECT_EQ(at(500, 900), (std::array<int, 3>{0, 0, 255}));
  stbi_image_free(px);
  platform.reset();
  eng::Services::reset();
  eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
}

}  // namespace
