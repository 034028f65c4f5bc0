#include "game/progress/StarScript.h"

#include <stdexcept>

#include "eng/engine.h"
#include "eng/time.h"
#include "game/battle/ScreenBounds.h"
#include "game/progress/KeepScore.h"

void StarScript::start() {
  rbStar = getComponent<eng::Rigidbody2D>();
  initPos = ScreenBounds::topRight(ScreenBounds::mainCamera(), transform().position().z);
}

void StarScript::update() {
  // The frame time is added, not multiplied: the fall speed is a shade under one unit per second.
  rbStar->setVelocity({0, flySpeed + eng::Time::deltaTime()});
  // Per frame on purpose: stars keep spinning while the game is paused.
  transform().rotate(rotateSpeed);
  if (transform().position().y < -2 * initPos.y) eng::destroy(&gameObject());
}

void StarScript::onContact(const eng::Contact& contact) {
  if (!contact.other->compareTag("Player")) return;
  // Behind the score panel the plane catches nothing: the star drifts on past it.
  if (!KeepScore::addStar()) return;
  eng::destroy(&gameObject());
}
