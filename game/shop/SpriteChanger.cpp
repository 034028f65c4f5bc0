#include "game/shop/SpriteChanger.h"

int SpriteChanger::proyIndice = 0;
bool SpriteChanger::btnOrientPressed = false;
