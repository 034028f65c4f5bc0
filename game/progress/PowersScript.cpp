#include "game/progress/PowersScript.h"

#include "eng/engine.h"
#include "eng/time.h"

void PowersScript::start() {
  target = eng::findWithTag("Player");
}

void PowersScript::fixedUpdate() {
  // Once the plane is gone the pickup is left to its body alone.
  eng::GameObject* plane = target.get();
  if (!plane) return;
  eng::Vec2 here = transform().position().xy();
  eng::Vec2 goal{plane->transform().position().x, here.y};
  eng::Vec2 next = eng::moveTowards(here, goal, pow_speed * eng::Time::fixedDeltaTime());
  transform().setPosition({next.x, next.y, 0});
}

void PowersScript::onContact(const eng::Contact& contact) {
  if (contact.other->compareTag("Player")) eng::destroy(&gameObject());
}
