#pragma once
// One of the menu's five background buttons: records which picture the next battle shows.
#include <string_view>

#include "eng/behaviour.h"

class BackgroundButton : public eng::Script<BackgroundButton> {
 public:
  // A background number, 0 to 4 (not a scene number).
  int SceneIndex = 0;

  // Clicks and stores SceneIndex into SceneBackground::backgroundIndex. A failure is a plain log
  // line.
  void SetScene();
  bool callMethod(std::string_view name) override;
};
