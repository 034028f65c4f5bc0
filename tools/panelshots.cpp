// Draws the menu's star panels offscreen as a player meets them, for the docs:
//   panelshots OUT_FOLDER   writes shop.png, planes.png, reward.png and chest.png
// The panels use the save and preferences of VANTOREL_DATA_DIR: point it at an empty folder.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "eng/audio.h"
#include "eng/clock.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/content/GameResources.h"
#include "game/content/ShopPanels.h"
#include "game/content/UiBuilder.h"
#include "game/progress/SaveSystem.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"

namespace {

// One picture to take: the file name, the builder for its panel and the taps that bring it to the
// wanted state. All shots run in one engine, one after another.
struct Shot {
  const char* file;
  // Gets the canvas as parent and must return an object that outlives the call, because main keeps
  // its address for the taps.
  eng::GameObject& (*build)(eng::GameObject&);
  // Taps made once the panel has started, as a player would.
  std::function<void(eng::GameObject& panel)> play;
};

// Calls the button's click directly, so no pointer position or frame is involved. The panel must
// already hold a descendant of this name with a Button.
void press(eng::GameObject& panel, const char* button, int times = 1) {
  for (int i = 0; i < times; ++i)
    panel.findDescendant(button)->getComponent<eng::ui::Button>()->click();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: panelshots OUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  eng::Engine engine(eng::EngineConfig{11, 0.5f});
  eng::PlatformConfig pc;
  pc.mode = eng::PlatformMode::Offscreen;
  auto platform = eng::Platform::create(pc);
  eng::installPhysics(engine);
  platform->install(engine);
  engine.addSystem(std::make_shared<eng::ui::UISystem>());
  auto audio = eng::Audio::openSilent();
  // Only the raw pointer is handed over. The local audio object stays the owner, so it has to live
  // until the reset at the end of main.
  eng::Audio::setCurrent(audio.get());
  content::loadResources();
  // A fixed start time keeps anything the panels work out from the clock the same from run to run.
  eng::Clock::set(eng::LocalDateTime{2026, 6, 1, 12, 0, 0});
  SaveSystem::SavePlayer(260, std::vector<int32_t>{120, 80, 35}, 1);

  // Order matters: reward.png opens the chest, and chest.png then shows that same chest after
  // moving the clock on by 17 * 60 + 55 = 1075 seconds.
  const Shot shots[] = {
      {"shop.png", content::buildProjectileShop,
       [](eng::GameObject& panel) {
         // Same figure as the first argument of SavePlayer above; change them together.
         panel.findDescendant("txtMisEstrellas")->getComponent<eng::ui::Text>()->setText("260");
         press(panel, "btnProAdelante", 2);  // Acid
       }},
      {"planes.png", content::buildPlaneChooser,
       [](eng::GameObject& panel) { press(panel, "btnPlaneAdelante", 3); }},
      {"reward.png", content::buildRewardChest,
       [](eng::GameObject& panel) { press(panel, "btnChestOpen"); }},
      {"chest.png", content::buildRewardChest,
       [](eng::GameObject&) {
         // The chest opened above, 17 min 55 s ago.
         eng::Clock::advance(int64_t(17 * 60 + 55) * int64_t(eng::Clock::kTicksPerSecond));
       }},
  };
  // A failed write does not stop the remaining shots; it only turns the exit status to 1. Wrong
  // usage gives 2.
  int failures = 0;
  for (const Shot& shot : shots) {
    eng::GameObject* panel = nullptr;
    // Scene 0 is registered afresh for each shot. The lambda holds references to this iteration's
    // shot and panel, so it must be loaded before the iteration ends.
    engine.registerScene(0, "panels", [&](eng::Scene& s) {
      auto& cam = s.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.transform().setPosition({0, 0, -10});
      cam.addComponent<eng::Camera>();
      for (const char* c : {"music_menu", "sfx_click", "sfx_star"}) {
        auto* src = cam.addComponent<eng::AudioSource>();
        src->clip = content::clip(c);
        src->playOnAwake = false;
      }
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 0;
      auto& canvas = s.createObject("Canvas");
      canvas.addComponent<eng::ui::Canvas>();
      canvas.addComponent<eng::ui::RectTransform>()->stretch();
      content::ui::image(canvas, content::sprite("menuBackground")).raycastTarget = false;
      panel = &shot.build(canvas);
      panel->setActive(true);
    });
    engine.loadSceneNow(0);
    // Two short steps, 0.04 s in all, let the panel start before it is tapped.
    engine.run(2, 0.02);
    shot.play(*panel);
    engine.run(60, 1.0 / 60);  // the opening animations settle
    const std::string path = out + "/" + shot.file;
    if (platform->savePng(path, true)) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "panelshots: could not write %s\n", path.c_str());
      ++failures;
    }
  }
  // Locals are destroyed in reverse order, so audio goes before platform and engine. Clearing the
  // pointer first keeps their teardown from finding a dead object.
  eng::Audio::setCurrent(nullptr);
  return failures ? 1 : 0;
}
