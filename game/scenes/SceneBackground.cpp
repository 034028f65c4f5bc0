/*
 * Maps background numbers to picture names: 4 gives "bg5", 5 gives nothing.
 */
#include "game/scenes/SceneBackground.h"

thread_local int SceneBackground::backgroundIndex = 0;

std::string SceneBackground::pictureName(int index) {
  if (index < 0 || index >= kCount) return {};
  return "bg" + std::to_string(index + 1);
}
