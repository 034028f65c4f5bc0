#include "game/battle/BulletScript.h"

#include "eng/engine.h"
#include "game/battle/ScreenBounds.h"

void BulletScript::start() {
  proyectile = getComponent<eng::Rigidbody2D>();
  screenBounds = ScreenBounds::topRight();
}

void BulletScript::fixedUpdate() {
  proyectile->setVelocity({0, bulletSpeed});
  float y = transform().position().y;
  // Bullets that fly down get a whole screen height of margin below the bottom edge.
  bool gone = bulletType == 0 ? y > screenBounds.y : y < -2 * screenBounds.y;
  if (gone) eng::destroy(&gameObject());
}

void BulletScript::onContact(const eng::Contact&) {
  borrarProyectil();
}

// Not at once: the bullet flies on through what it hit for half a second.
void BulletScript::borrarProyectil() {
  eng::destroy(&gameObject(), 0.5f);
}
