#pragma once
// The menu's Planes button wears the model chosen now (SpriteChangerPlane.planeIndice), so the
// menu shows the plane the next battle flies.
#include <vector>

#include "eng/behaviour.h"
#include "eng/render.h"
#include "eng/ui.h"

class ChosenPlaneIcon : public eng::Script<ChosenPlaneIcon> {
 public:
  // The ten models' pictures, in the chooser's order.
  std::vector<eng::SpritePtr> planes;
  eng::Ref<eng::ui::Image> icon;

  void update() override;

 private:
  int shown_ = -1;
};
