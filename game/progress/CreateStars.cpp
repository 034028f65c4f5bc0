/*
 * One endless routine waits a random whole number of seconds, then places a star within the screen
 * width that was read once at start.
 */
#include "game/progress/CreateStars.h"

#include "eng/engine.h"
#include "eng/random.h"
#include "game/battle/ScreenBounds.h"

void CreateStars::start() {
  screenBounds = ScreenBounds::topRight();
  startRoutine(starRoutine());
}

eng::Routine CreateStars::starRoutine() {
  for (;;) {
    // The wait comes first, so a battle opens without a star.
    co_await eng::WaitSeconds{float(eng::Random::range(minTime, maxTime))};
    createStar();
  }
}

void CreateStars::createStar() {
  // A scene without a star template is broken content; it simply gets no stars.
  if (!starPrefab) return;
  eng::GameObject* star = eng::instantiate(*starPrefab);
  sr = star->getComponent<eng::SpriteRenderer>();
  float w = sr ? sr->bounds().extents.x : 0.0f;
  // The star's half width stays inside both edges: with a corner at 2.8 and a half width of 0.3, x
  // runs from -2.5 to 2.5.
  float x = eng::Random::range(w - screenBounds.x, screenBounds.x - w);
  star->transform().setPosition({x, 5, 0});
}
