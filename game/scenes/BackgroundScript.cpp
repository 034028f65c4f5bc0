#include "game/scenes/BackgroundScript.h"

#include <algorithm>
#include <cmath>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/resources.h"
#include "eng/time.h"
#include "game/scenes/SceneBackground.h"

void BackgroundScript::start() {
  SpriteBgParent = getComponent<eng::SpriteRenderer>();
  eng::GameObject* child = eng::find("backgroundChild");
  SpriteBgChild = child ? child->getComponent<eng::SpriteRenderer>() : nullptr;
  // A number no button gives counts as a missing picture.
  const std::string name = SceneBackground::chosenPictureName();
  eng::SpritePtr picture;
  if (!name.empty()) picture = eng::Resources::load<eng::Sprite>(name);
  if (SpriteBgParent && SpriteBgChild && picture) {
    SpriteBgParent->setSprite(picture);
    SpriteBgChild->setSprite(picture);
  } else {
    eng::logError("Fondo nulo");
  }
  eng::Vec3 p = transform().position();
  startPos = {p.x, p.y};
}

void BackgroundScript::fixedUpdate() {
  // Game time since the process started, not since this battle: where the strip stands in its
  // cycle at the start of a battle depends on how long the game has been running.
  const double x = double(eng::Time::time()) * double(scrollSpeed);
  const double wrap = kWrapLength;
  const float offset = float(std::clamp(x - wrap * std::floor(x / wrap), 0.0, wrap));
  transform().setPosition({startPos.x, startPos.y + offset, 0});
}
