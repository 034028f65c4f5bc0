#include "game/shop/SpriteChangerPlane.h"

int SpriteChangerPlane::planeIndice = 0;
bool SpriteChangerPlane::BtnPlaneModelButtonPressed = false;
