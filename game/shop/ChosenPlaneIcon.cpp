#include "game/shop/ChosenPlaneIcon.h"

#include "game/shop/SpriteChangerPlane.h"

void ChosenPlaneIcon::update() {
  const int chosen = SpriteChangerPlane::planeIndice;
  // Between a press and the chooser's next step the index may stand outside the list.
  if (chosen == shown_ || chosen < 0 || chosen >= int(planes.size()) || !icon) return;
  shown_ = chosen;
  icon->setSprite(planes[size_t(chosen)]);
}
