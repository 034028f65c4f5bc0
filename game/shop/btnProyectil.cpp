/*
 * Hands arrow clicks to the shop through SpriteChanger's static fields.
 */
#include "game/shop/btnProyectil.h"

#include "game/shop/SpriteChanger.h"

void btnProyectil::DeterminarOrientacion() {
  SpriteChanger::stepsPressed += orientacion;
  // Needed besides the sum: +1 and -1 give 0, yet the shop still refreshes.
  SpriteChanger::btnOrientPressed = true;
}

bool btnProyectil::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"DeterminarOrientacion", &btnProyectil::DeterminarOrientacion}});
}
