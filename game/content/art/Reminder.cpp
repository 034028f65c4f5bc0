// The reminder's icon: a round badge with the hero plane climbing past a chief's shadow and a
// bright alert spark, so it reads as the game at a glance in a notification list.
#include <algorithm>
#include <cmath>
#include <string>

#include "eng/log.h"
#include "game/content/art/Shading.h"

namespace art {

using eng::kit::withAlpha;

Picture reminderIcon(int px) {
  return reminderIcon(px, boss(1), plane(0));
}

Picture reminderIcon(int px, const Picture& chief, const Picture& hero) {
  const int size = std::clamp(px, 16, 512);
  if (size != px)
    eng::logError("Reminder icon size " + std::to_string(px) + " is out of range, painting " +
                  std::to_string(size));
  Canvas c(size, size);
  c.translate(size / 2.0f, size / 2.0f);
  c.scale(size / 2.0f);
  const Path badge = Path().circle({0, 0}, 0.96f);
  c.fill(badge, Paint::linear({0, -1}, {0, 1}, hex(0x0b1440), hex(0x2a62c8)));
  c.save();
  c.clip(badge);
  // The chief looms at the top, dark against the sky.
  const float chiefScale = 1.5f / chief.pixels.width();
  c.drawImage(chief.pixels,
              eng::kit::Transform::translate(0, -0.55f) * eng::kit::Transform::scale(chiefScale) *
                  eng::kit::Transform::translate(-chief.pixels.width() / 2.0f,
                                                 -chief.pixels.height() / 2.0f),
              0.45f);
  c.glow(Path().circle({0, 0.3f}, 0.35f), withAlpha(hex(0x7fd8ff), 0.6f), 0.35f, 1);
  const float heroScale = 1.0f / hero.pixels.width();
  c.drawImage(hero.pixels, eng::kit::Transform::translate(0, 0.3f) *
                               eng::kit::Transform::scale(heroScale) *
                               eng::kit::Transform::translate(-hero.pixels.width() / 2.0f,
                                                              -hero.pixels.height() / 2.0f));
  c.restore();
  c.stroke(badge, eng::kit::Stroke{0.07f}, Paint::solid(hex(0xf2b630)));
  // The alert spark: a gold star at the top right, outlined like every sticker of the game.
  const Path spark = Path().star({0.62f, -0.62f}, 5, 0.3f, 0.14f);
  outlineUnder(c, spark, 0.07f);
  c.fill(spark, Paint::linear({0.5f, -0.9f}, {0.75f, -0.4f}, hex(0xfff0a0), hex(0xf2b630)));
  return {c.toPixels(), 100, {0.5f, 0.5f}};
}

}  // namespace art
