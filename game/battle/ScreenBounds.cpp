#include "game/battle/ScreenBounds.h"

#include <stdexcept>

#include "eng/game_object.h"

eng::Camera& ScreenBounds::mainCamera() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) throw std::runtime_error("There is no main camera in the scene");
  return *cam;
}

eng::Vec2 ScreenBounds::topRight(const eng::Camera& camera, float) {
  // The view is 9:16 in the world whatever its pixels: taken from the pixels, a view whose
  // width is no multiple of 9 (780 x 1387) moved the limits by a hair, and a battle played there
  // came out otherwise than the same run anywhere else. On a view of exactly 9:16 pixels these
  // are the very numbers the pixels gave.
  const eng::Vec3 at = camera.transform().position();
  const float half = camera.orthographicSize();
  return {at.x + half * 9.0f / 16.0f, at.y + half};
}

eng::Vec2 ScreenBounds::topRight() {
  eng::Camera& cam = mainCamera();
  // The battle camera stands at z -10, so the depth passed there is -10.
  return topRight(cam, cam.transform().position().z);
}
