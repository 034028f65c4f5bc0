#pragma once
// Holder of the chosen battle background. The background buttons of the menu write it, each
// battle reads it when it starts; it lasts for the run and is never saved.
#include "eng/behaviour.h"

class SceneBackground : public eng::Script<SceneBackground> {
 public:
  // Background 0 to 4, "bg1" to "bg5".
  static int backgroundIndex;
};
