#include "game/shop/BtnPlaneModel.h"

#include "game/shop/SpriteChangerPlane.h"

void BtnPlaneModel::PreviousPlaneSprite() {
  SpriteChangerPlane::planeIndice -= 1;
  SpriteChangerPlane::BtnPlaneModelButtonPressed = true;
}

void BtnPlaneModel::ForwardPlaneSprite() {
  SpriteChangerPlane::planeIndice += 1;
  SpriteChangerPlane::BtnPlaneModelButtonPressed = true;
}

bool BtnPlaneModel::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"PreviousPlaneSprite", &BtnPlaneModel::PreviousPlaneSprite},
                         {"ForwardPlaneSprite", &BtnPlaneModel::ForwardPlaneSprite}});
}
