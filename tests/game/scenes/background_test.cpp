// The scrolling battle background: which picture both copies show, the "Fondo nulo" path, and the
// wrapped offset that game time since the start of the program gives the strip, pauses included.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "eng/render.h"
#include "eng/resources.h"
#include "eng/time.h"
#include "game/battle_world.h"
#include "game/scenes/BackgroundScript.h"
#include "game/scenes/SceneBackground.h"

namespace {

using battle_test::makeSprite;

// Notes the background's height at every fixed step, with the step's game time.
class StepProbe : public eng::Script<StepProbe> {
 public:
  eng::Ref<eng::GameObject> watched;
  std::map<long, eng::Vec3> byHundredth;  // step time in hundredths of a second -> position

  void fixedUpdate() override {
    byHundredth[std::lround(double(eng::Time::time()) * 100)] = watched->transform().position();
  }
};

struct Background : battle_test::World {
  std::vector<eng::SpritePtr> pictures;
  eng::SpritePtr sceneSprite = makeSprite(1, 1);
  eng::GameObject* bg = nullptr;
  eng::GameObject* child = nullptr;
  StepProbe* probe = nullptr;
  bool ownRenderer = true, childRenderer = true;
  std::string copyName = "backgroundChild";

  Background() {
    for (int i = 1; i <= 5; ++i) {
      auto picture = eng::Sprite::create(eng::PixelBuffer(10, 20), 10);
      eng::Resources::add("bg" + std::to_string(i), picture);
      pictures.push_back(picture);
    }
    SceneBackground::backgroundIndex = 0;
  }
  ~Background() override { SceneBackground::backgroundIndex = 0; }

  // The scene's strip: the background at (0.5, -10, 3) with its copy one wrap length above.
  void loadStrip(float speed = -1) {
    load([=, this](eng::Scene& s) {
      addMainCamera(s, 0);
      bg = &s.createObject("Background");
      bg->transform().setPosition({0.5f, -10, 3});
      if (ownRenderer) bg->addComponent<eng::SpriteRenderer>(sceneSprite);
      child = &bg->createChild(copyName);
      child->transform().setLocalPosition({0, 10, 0});
      if (childRenderer) child->addComponent<eng::SpriteRenderer>(sceneSprite);
      bg->addComponent<BackgroundScript>()->scrollSpeed = speed;
      probe = s.createObject("probe").addComponent<StepProbe>();
      probe->watched = bg;
    });
  }

  eng::SpritePtr shown(eng::GameObject* o) const {
    return o->getComponent<eng::SpriteRenderer>()->sprite();
  }
  // Height above the start position at the fixed step of game time `t`.
  float offsetAt(double t) const {
    auto it = probe->byHundredth.find(std::lround(t * 100));
    if (it == probe->byHundredth.end()) {
      ADD_FAILURE() << "no step at " << t;
      return NAN;
    }
    return it->second.y + 10;
  }
};

TEST_F(Background, BothCopiesShowTheChosenPicture) {
  for (int n : {0, 2, 4}) {
    SceneBackground::backgroundIndex = n;
    loadStrip();
    engine.frame(0.02);
    EXPECT_EQ(shown(bg), pictures[size_t(n)]) << n;
    EXPECT_EQ(shown(child), pictures[size_t(n)]) << n;
  }
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Background, AnythingMissingKeepsTheScenesPicturesAndStillScrolls) {
  struct Case {
    const char* what;
    std::function<void(Background&)> breakIt;  // before the scene is built
  };
  for (const Case& c : {
           Case{"number past the last button",
                [](Background&) { SceneBackground::backgroundIndex = 5; }},
           Case{"negative number", [](Background&) { SceneBackground::backgroundIndex = -1; }},
           Case{"no picture", [](Background&) { eng::Resources::remove("bg1"); }},
           Case{"a picture that is not a sprite",
                [](Background&) {
                  eng::Resources::remove("bg1");
                  battle_test::addMaterial("bg1");
                }},
           Case{"no copy", [](Background& w) { w.copyName = "other"; }},
           Case{"a copy without a sprite renderer", [](Background& w) { w.childRenderer = false; }},
           Case{"no sprite renderer of its own", [](Background& w) { w.ownRenderer = false; }},
       }) {
    SCOPED_TRACE(c.what);
    SceneBackground::backgroundIndex = 0;
    eng::Resources::add("bg1", std::const_pointer_cast<eng::Sprite>(pictures[0]));
    ownRenderer = childRenderer = true;
    copyName = "backgroundChild";
    logs.clear();
    c.breakIt(*this);
    loadStrip();
    engine.run(10, 0.02);
    EXPECT_EQ(logs.count("Fondo nulo", eng::LogLevel::Error), 1);
    EXPECT_EQ(logs.lines().size(), 1u);
    for (eng::GameObject* o : {bg, child})
      if (auto* sr = o->getComponent<eng::SpriteRenderer>()) {
        EXPECT_EQ(sr->sprite(), sceneSprite);
      }
    EXPECT_EQ(bg->transform().position().x, 0.5f);
    EXPECT_NE(bg->transform().position().y, -10.0f) << "it scrolls from where it started";
  }
}

// Game time is counted from the start of the program: a strip loaded later stands where that
// time puts it, not at the start of its cycle.
TEST_F(Background, TheOffsetIsGameTimeTimesSpeedWrappedIntoTenUnits) {
  struct Case {
    float speed;
    double t;
    float offset;
  };
  float loadedSpeed = NAN;
  for (Case c :
       {Case{-1, 37.5, 2.5f}, Case{-1, 39.98, 0.02f}, Case{-1, 40.1, 9.9f}, Case{1, 47.5, 7.5f},
        Case{1, 49.98, 9.98f}, Case{1, 50.1, 0.1f}, Case{-2.5f, 53, 7.5f}, Case{0, 55, 0}}) {
    if (c.speed != loadedSpeed) {
      loadStrip(c.speed);
      loadedSpeed = c.speed;
    }
    engine.runFor(c.t + 0.05 - eng::Time::time(), 0.02);
    EXPECT_NEAR(offsetAt(c.t), c.offset, 2e-3) << "speed " << c.speed << " at " << c.t;
    EXPECT_EQ(bg->transform().position().x, 0.5f);
    EXPECT_EQ(bg->transform().position().z, 0.0f);
    EXPECT_NEAR(child->transform().position().y, bg->transform().position().y + 10, 1e-4);
  }
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Background, APauseHoldsTheStripWhereItIs) {
  loadStrip();
  engine.runFor(3.01, 0.02);
  const float y = bg->transform().position().y;
  eng::Time::setTimeScale(0);
  engine.run(200, 0.02);
  EXPECT_EQ(bg->transform().position().y, y);
  eng::Time::setTimeScale(1);
  engine.run(1, 0.02);
  EXPECT_NEAR(bg->transform().position().y, y - 0.02f, 1e-4) << "no jump on resuming";
}

}  // namespace
