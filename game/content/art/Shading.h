#pragma once
// The game's house style, shared by every picture: sticker outlines, cylinder-shaded metal,
// glass canopies, engine glows. Pictures are painted in world units around their centre with y
// pointing down the picture.
#include <initializer_list>
#include <string_view>

#include "eng/kit/draw.h"
#include "game/content/art/Art.h"

namespace art {

using eng::Color;
using eng::Rect;
using eng::Vec2;
using eng::kit::Canvas;
using eng::kit::Paint;
using eng::kit::Path;

// Palette shared across pictures.
namespace ink {
inline const Color outline = Color::rgb8(0x141824);
inline const Color glassDark = Color::rgb8(0x0b1d33);
inline const Color glassLight = Color::rgb8(0x5fd2ff);
inline const Color flameCore = Color::rgb8(0xfff6c8);
inline const Color flameHot = Color::rgb8(0xffb43c);
inline const Color flameCool = Color::rgb8(0xff5a1e);
}  // namespace ink

// A canvas of w by h units at ppu pixels per unit, its origin moved to the centre (or to the pivot
// given as 0..1 fractions of the size) and scaled so that drawing happens in units.
Canvas unitCanvas(float w, float h, float ppu, Vec2 pivot = {0.5f, 0.5f});
Picture finish(const Canvas& c, float ppu, Vec2 pivot = {0.5f, 0.5f});

inline Color hex(unsigned rgb) {
  return Color::rgb8(rgb);
}
Path poly(std::initializer_list<Vec2> pts);
Path smooth(std::initializer_list<Vec2> pts);

// Returns i inside [lo, hi]; outside it logs "<what> <i> does not exist, showing <clamped>".
int checkedIndex(std::string_view what, int i, int lo, int hi);

// A smooth or straight symmetric outline from its right half (top to bottom, ends on x = 0).
Path symmetricShape(std::initializer_list<Vec2> rightHalf, bool smooth = true);
// A shape on the right of the axis plus its mirror image.
Path mirrored(const Path& right);

// Metal lit from the upper left, shaded like a cylinder across [x0, x1].
Paint cylinder(float x0, float x1, Color base, float contrast = 1);
// Metal shaded along a line from `lit` (brightest) to `dark`.
Paint sheen(Vec2 lit, Vec2 dark, Color base, float contrast = 1);

// The dark outline around a whole silhouette: stroke every part before filling any of them.
void outlineUnder(Canvas& c, const Path& p, float width, Color color = ink::outline);
// Thin seams and panel lines drawn over a part.
void seam(Canvas& c, const Path& p, float width, Color color, float alpha = 0.45f);
// A soft bright rim along the lit edge of a shape: the shape's edge light.
void rimLight(Canvas& c, const Path& p, float width, float alpha = 0.35f);
// Canopy glass: a dark lens with a bright streak and a frame.
void canopy(Canvas& c, Vec2 center, Vec2 radii, Color glass = ink::glassLight);
// An exhaust flame pointing toward +y (down the picture) from `at`.
void exhaust(Canvas& c, Vec2 at, float width, float length, Color hot = ink::flameHot);
// A round glowing light: halo plus hot core.
void lamp(Canvas& c, Vec2 at, float radius, Color color);
// Small round rivets or lights along a line.
void dots(Canvas& c, Vec2 from, Vec2 to, int count, float radius, Color color);

// One piece of an airframe: its outline and its paint.
struct Part {
  Path path;
  Paint paint;
  float rim = 0.012f;  // edge light width, 0 for none
};
// Outlines every part as one silhouette, then fills and edge-lights them in order (later parts
// lie on top).
void airframe(Canvas& c, std::initializer_list<const Part*> parts, float outline = 0.032f);
// A stripe of colour painted on a part: `stripe` clipped to `part`.
void band(Canvas& c, const Path& part, const Path& stripe, Color color);
// Paints inside a shape only: the shape is the clip while fn draws.
template <class Fn>
void within(Canvas& c, const Path& shape, Fn&& fn) {
  c.save();
  c.clip(shape);
  fn();
  c.restore();
}

}  // namespace art
