/*
 * Both arrows change one signed counter, so presses served together add up: two forward and one
 * back give 1, and one of each gives 0 with the flag still raised.
 */
#include "game/shop/BtnPlaneModel.h"

#include "game/shop/SpriteChangerPlane.h"

void BtnPlaneModel::PreviousPlaneSprite() {
  SpriteChangerPlane::stepsPressed -= 1;
  SpriteChangerPlane::BtnPlaneModelButtonPressed = true;
}

void BtnPlaneModel::ForwardPlaneSprite() {
  SpriteChangerPlane::stepsPressed += 1;
  SpriteChangerPlane::BtnPlaneModelButtonPressed = true;
}

bool BtnPlaneModel::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"PreviousPlaneSprite", &BtnPlaneModel::PreviousPlaneSprite},
                         {"ForwardPlaneSprite", &BtnPlaneModel::ForwardPlaneSprite}});
}
