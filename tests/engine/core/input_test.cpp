// Edges reach exactly one input phase, whether the platform or a behaviour fed them.
#include <gtest/gtest.h>

#include "eng/engine.h"

namespace {

// Records what the input phase saw, like the UI does.
class EdgeProbe : public eng::System {
 public:
  int downs = 0, ups = 0, backs = 0;
  void onInput(eng::Engine&) override {
    for (const auto& p : eng::Input::pointers()) {
      downs += p.down;
      ups += p.up;
    }
    backs += eng::Input::getKeyDown(eng::Key::Back);
  }
};

// Presses a finger from its update, as the headless pilot does.
class Presser : public eng::Script<Presser> {
 public:
  int frame = 0;
  void update() override {
    ++frame;
    if (frame == 1) eng::Input::pointerDown(7, {10, 10});
    if (frame == 3) eng::Input::pointerUp(7, {10, 10});
  }
};

TEST(InputEdges, FedBeforeAFrameOrByABehaviourAreSeenOnce) {
  eng::Engine engine;
  auto probe = std::make_shared<EdgeProbe>();
  engine.addSystem(probe);
  engine.registerScene(0, "s", [](eng::Scene& s) { s.createObject("p").addComponent<Presser>(); });
  engine.loadSceneNow(0);

  eng::Input::setKey(eng::Key::Back, true);
  engine.frame(0.02);  // the key edge, and Presser presses after the input phase
  EXPECT_EQ(probe->backs, 1);
  EXPECT_EQ(probe->downs, 0);
  engine.frame(0.02);
  EXPECT_EQ(probe->downs, 1) << "a press fed during update reaches the next input phase";
  EXPECT_EQ(probe->backs, 1) << "a held key is one edge";
  EXPECT_TRUE(eng::Input::getKey(eng::Key::Back));
  engine.run(3, 0.02);
  EXPECT_EQ(probe->downs, 1);
  EXPECT_EQ(probe->ups, 1);
  EXPECT_TRUE(eng::Input::pointers().empty()) << "a lifted finger is forgotten once seen";
  eng::Input::setKey(eng::Key::Back, false);
}

}  // namespace
