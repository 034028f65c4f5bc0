#pragma once
// Holder of the chosen battle background. The background buttons of the menu write it, each
// battle reads it when it starts; it lasts for the run and is never saved.
#include <string>

#include "eng/behaviour.h"

class SceneBackground : public eng::Script<SceneBackground> {
 public:
  // How many backgrounds the menu offers.
  static constexpr int kCount = 5;
  // Background 0 to kCount - 1.
  static thread_local int backgroundIndex;

  // The resource name of background number index's full picture: "bg1" for 0 up to "bg5". Empty
  // for a number no button gives, which paints nothing and shows as a missing picture.
  static std::string pictureName(int index);
  static std::string chosenPictureName() { return pictureName(backgroundIndex); }
};
