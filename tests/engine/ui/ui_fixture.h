#pragma once
// A headless engine with the interface system and a canvas to build widgets on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/input.h"
#include "eng/render.h"
#include "eng/ui.h"

namespace uitest {

// Records pointer events as "name.down@x,y" / "name.up@x,y".
class PointerLog : public eng::Script<PointerLog> {
 public:
  std::vector<std::string>* out = nullptr;
  void onPointerDown(const eng::PointerEvent& e) override { note("down", e); }
  void onPointerUp(const eng::PointerEvent& e) override { note("up", e); }

 private:
  void note(const char* what, const eng::PointerEvent& e) {
    if (out)
      out->push_back(gameObject().name() + "." + what + "@" + std::to_string(int(e.position.x)) +
                     "," + std::to_string(int(e.position.y)));
  }
};

struct UiFixture : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  std::shared_ptr<eng::ui::UISystem> ui = std::make_shared<eng::ui::UISystem>();
  eng::GameObject* canvas = nullptr;

  UiFixture() {
    eng::setLogToStderr(false);
    eng::Screen::setSize(540, 960);  // half the reference size: 1 reference px = 0.5 screen px
    engine.addSystem(std::make_shared<eng::NullRenderSystem>());
    engine.addSystem(ui);
    engine.registerScene(0, "ui", [this](eng::Scene& s) {
      canvas = &s.createObject("Canvas");
      canvas->addComponent<eng::ui::Canvas>();
    });
    engine.loadSceneNow(0);
  }
  ~UiFixture() override {
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  }

  // A fixed-size box at `anchor` of its parent, in reference pixels.
  static eng::GameObject& box(eng::GameObject& parent, std::string name, eng::Vec2 anchor,
                              eng::Vec2 pos, eng::Vec2 size) {
    auto& o = parent.createChild(std::move(name));
    o.addComponent<eng::ui::RectTransform>()->place(anchor, pos, size);
    return o;
  }
  // A full-screen panel with a picture that catches pointers.
  eng::GameObject& panel(std::string name) {
    auto& o = canvas->createChild(std::move(name));
    o.addComponent<eng::ui::RectTransform>()->stretch();
    o.addComponent<eng::ui::Image>();
    return o;
  }
  eng::ui::Button& button(eng::GameObject& parent, std::string name, eng::Vec2 pos, int* clicks) {
    auto& o = box(parent, std::move(name), {0.5f, 0.5f}, pos, {400, 200});
    o.addComponent<eng::ui::Image>();
    auto* b = o.addComponent<eng::ui::Button>();
    b->onClick([clicks] { ++*clicks; });
    return *b;
  }

  // Pointer gestures, each followed by one frame so the interface sees them.
  void down(eng::Vec2 p, int64_t id = 1) {
    eng::Input::pointerDown(id, p);
    engine.frame(1.0 / 60);
  }
  void move(eng::Vec2 p, int64_t id = 1) {
    eng::Input::pointerMove(id, p);
    engine.frame(1.0 / 60);
  }
  void up(eng::Vec2 p, int64_t id = 1) {
    eng::Input::pointerUp(id, p);
    engine.frame(1.0 / 60);
  }
  void tap(eng::Vec2 p) {
    down(p);
    up(p);
  }
};

}  // namespace uitest
