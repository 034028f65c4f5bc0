/*
 * Keeps the view's size in pixels and converts between screen and world points for an orthographic
 * camera. The conversions use the camera's position and size but not its rotation, and they go by
 * whatever size Screen::setSize stored last on this thread.
 */
#include "eng/engine.h"
#include "eng/game_object.h"
#include "eng/render.h"
#include "eng/scene.h"

namespace eng {
namespace {
struct ScreenSize {
  int w = Screen::kDefaultWidth, h = Screen::kDefaultHeight;
};
thread_local ScreenSize g_screen;
}  // namespace

int Screen::width() {
  return g_screen.w;
}
int Screen::height() {
  return g_screen.h;
}
// At least 1 each way, so unitsPerPixel never divides by zero.
void Screen::setSize(int width, int height) {
  g_screen = {std::max(1, width), std::max(1, height)};
}

// orthographicSize_ is half the view's height in world units: 5 on a view 1000 pixels high gives
// 0.01.
float Camera::unitsPerPixel() const {
  return 2 * orthographicSize_ / float(Screen::height());
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  Vec3 c = transform().position();
  float upp = unitsPerPixel();
  return {c.x + (screen.x - Screen::width() * 0.5f) * upp,
          c.y + (screen.y - Screen::height() * 0.5f) * upp, c.z + screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 c = transform().position();
  float ppu = 1 / unitsPerPixel();
  return {(world.x - c.x) * ppu + Screen::width() * 0.5f,
          (world.y - c.y) * ppu + Screen::height() * 0.5f, world.z - c.z};
}

Camera* Camera::main() {
  if (!Engine::exists() || !Engine::current().hasScene()) return nullptr;
  // If several cameras qualify, the first in the registry wins.
  for (Component* c : Engine::current().scene().registered<Camera>()) {
    auto* cam = static_cast<Camera*>(c);
    if (cam && cam->enabled_ && cam->gameObject().compareTag("MainCamera") &&
        cam->gameObject().activeInHierarchy())
      return cam;
  }
  return nullptr;
}

void Camera::onAttached(Scene& s) {
  s.enlist(this);
}
void Camera::onDetached(Scene& s) {
  s.delist(this);
}

}  // namespace eng
