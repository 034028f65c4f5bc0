#pragma once
// An engine with the game's scenes registered and the systems they need, headless: what the
// tests that build whole scenes start from.
#include <gtest/gtest.h>

#include <memory>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"

struct GameScenes : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;

  GameScenes() {
    eng::setLogToStderr(false);
    eng::Screen::setSize(540, 960);
    eng::installPhysics(engine, false);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    battle_test::resetSharedState();
    eng::Input::reset();
    content::loadResources();
    content::registerScenes(engine);
  }
  ~GameScenes() override { eng::Input::reset(); }
};
