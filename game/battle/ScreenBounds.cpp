/*
 * Nothing is cached: each call reads the current screen size and looks the main camera up again,
 * so the limits follow a change of either.
 */
#include "game/battle/ScreenBounds.h"

#include <stdexcept>

#include "eng/game_object.h"

eng::Camera& ScreenBounds::mainCamera() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) throw std::runtime_error("There is no main camera in the scene");
  return *cam;
}

eng::Vec2 ScreenBounds::topRight(const eng::Camera& camera, float depth) {
  eng::Vec3 screen{float(eng::Screen::width()), float(eng::Screen::height()), depth};
  return camera.screenToWorldPoint(screen).xy();
}

eng::Vec2 ScreenBounds::topRight() {
  eng::Camera& cam = mainCamera();
  // The battle camera stands at z -10, so the depth passed there is -10.
  return topRight(cam, cam.transform().position().z);
}
