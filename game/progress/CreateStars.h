#pragma once
// Drops a star at a random column every 5 to 14 seconds for as long as the battle lasts.
#include <memory>

#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/resources.h"

class CreateStars : public eng::Script<CreateStars> {
 public:
  std::shared_ptr<eng::Prefab> starPrefab;

  void start() override;

 private:
  eng::Routine starRoutine();
  void createStar();

  eng::Ref<eng::SpriteRenderer> sr;  // of the latest star
  eng::Vec2 screenBounds{};          // top-right corner of the screen, world units
  int minTime = 5;                   // whole seconds, included
  int maxTime = 15;                  // whole seconds, excluded
};
