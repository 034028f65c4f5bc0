/*
 * Provides the canvas set-up, shapes, paints and small painted details that the pictures are built
 * from. A picture opens with unitCanvas, is drawn in units with y pointing down, and closes with
 * finish, which must get the same ppu and pivot because the canvas doesn't pass them on. Nothing
 * is kept between calls: the painters work straight on the caller's canvas, so the order of calls
 * decides what lies on top. Helpers that clip or move the canvas save and restore it around that
 * work.
 */
#include "game/content/art/Shading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "eng/log.h"

namespace art {

using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

Canvas unitCanvas(float w, float h, float ppu, Vec2 pivot) {
  // Sizes are rounded to whole pixels and never drop below one: 0.32 units at 128 per unit is
  // 40.96, so 41 pixels.
  int pw = std::max(1, int(std::lround(w * ppu))), ph = std::max(1, int(std::lround(h * ppu)));
  Canvas c(pw, ph);
  // Moved before scaling, so the offset is in pixels, and taken from the rounded size so the
  // origin lands exactly on the pivot fraction.
  c.translate(pivot.x * pw, pivot.y * ph);
  c.scale(ppu);
  return c;
}

Picture finish(const Canvas& c, float ppu, Vec2 pivot) {
  return {c.toPixels(), ppu, pivot};
}

Path poly(std::initializer_list<Vec2> pts) {
  return Path().polygon(pts);
}
Path smooth(std::initializer_list<Vec2> pts) {
  return Path().smoothPolygon(pts);
}

void band(Canvas& c, const Path& part, const Path& stripe, Color color) {
  within(c, part, [&] { c.fill(stripe, color); });
}

// With bounds 0 and 4, an index of 7 is logged and becomes 4. `lo` must not exceed `hi`, as
// std::clamp requires.
int checkedIndex(std::string_view what, int i, int lo, int hi) {
  if (i >= lo && i <= hi) return i;
  int clamped = std::clamp(i, lo, hi);
  eng::logError(std::string(what) + " " + std::to_string(i) + " does not exist, showing " +
                std::to_string(clamped));
  return clamped;
}

// The flag `smooth` hides the function of that name in here, so the path is built directly.
Path symmetricShape(std::initializer_list<Vec2> rightHalf, bool smooth) {
  auto pts = eng::kit::symmetricOutline(rightHalf);
  Path p;
  if (smooth)
    p.smoothPolygon(pts);
  else
    p.polygon(pts);
  return p;
}

Path mirrored(const Path& right) {
  return Path(right).addMirrorX();
}

Paint cylinder(float x0, float x1, Color base, float contrast) {
  // Pulls a shade factor towards 1 as contrast falls: 0.5 at contrast 0.5 becomes 0.75, and
  // contrast 0 gives 1. Above about 1.8 the darkest factor, 0.45, would turn negative.
  auto k = [&](float f) { return 1 + (f - 1) * contrast; };
  return Paint::linear({x0, 0}, {x1, 0},
                       {{0.0f, shade(base, k(0.5f))},
                        {0.2f, tint(base, 0.35f * contrast)},
                        {0.42f, base},
                        {0.8f, shade(base, k(0.72f))},
                        {1.0f, shade(base, k(0.45f))}});
}

Paint sheen(Vec2 lit, Vec2 dark, Color base, float contrast) {
  return Paint::linear(lit, dark,
                       {{0.0f, tint(base, 0.3f * contrast)},
                        {0.45f, base},
                        {1.0f, shade(base, 1 - 0.45f * contrast)}});
}

void outlineUnder(Canvas& c, const Path& p, float width, Color color) {
  // Half of the stroke falls inside the shape and is covered by the later fill, so only half of
  // `width` stays visible.
  c.stroke(p, {width, eng::kit::LineJoin::Round}, color);
}

void seam(Canvas& c, const Path& p, float width, Color color, float alpha) {
  c.stroke(p, {width, eng::kit::LineJoin::Round}, withAlpha(color, alpha));
}

void rimLight(Canvas& c, const Path& p, float width, float alpha) {
  // Inside the shape but outside its copy shifted away from the light: a crescent on the lit
  // edges only.
  c.save();
  c.clip(p);
  Path band = Path(p).add(p.transformed(Transform::translate(width, width)));
  // Even-odd leaves the overlap of the two copies empty. Two crescents remain, and the clip
  // removes the one outside the shape at the lower right.
  c.fill(band, withAlpha(Color::white(), alpha), eng::kit::FillRule::EvenOdd);
  // Shifting the copy the other way leaves the dark crescent on the lower right edges.
  Path dark = Path(p).add(p.transformed(Transform::translate(-width * 0.8f, -width * 0.8f)));
  c.fill(dark, withAlpha(Color::black(), alpha * 0.8f), eng::kit::FillRule::EvenOdd);
  c.restore();
}

void canopy(Canvas& c, Vec2 center, Vec2 radii, Color glass) {
  // The frame is a larger ellipse painted first, and the glass covers all but its border. Radii of
  // 0.1 and 0.2 give a border of 0.028.
  float frame = std::min(radii.x, radii.y) * 0.28f;
  c.fill(Path().ellipse(center, radii + Vec2{frame, frame}), Color::rgb8(0x2a3140));
  Vec2 focus = center + Vec2{-radii.x * 0.35f, -radii.y * 0.45f};
  c.fill(Path().ellipse(center, radii),
         Paint::radial(center, std::max(radii.x, radii.y) * 1.05f, focus,
                       {{0.0f, tint(glass, 0.5f)}, {0.35f, glass}, {1.0f, ink::glassDark}}));
  // A streak of sky reflected on the upper left of the glass.
  c.save();
  // Clipped before the move and rotation, so the clip keeps the upright lens while only the streak
  // tilts.
  c.clip(Path().ellipse(center, radii));
  c.translate(center.x - radii.x * 0.35f, center.y - radii.y * 0.3f);
  c.rotate(0.25f);
  c.fill(Path().ellipse({0, 0}, {radii.x * 0.22f, radii.y * 0.45f}),
         withAlpha(Color::white(), 0.75f));
  c.restore();
  c.fill(Path().circle(center + Vec2{radii.x * 0.3f, radii.y * 0.5f},
                       std::min(radii.x, radii.y) * 0.12f),
         withAlpha(Color::white(), 0.5f));
}

void exhaust(Canvas& c, Vec2 at, float width, float length, Color hot) {
  float hw = width / 2;
  Path halo;
  halo.ellipse(at + Vec2{0, length * 0.35f}, {hw * 1.3f, length * 0.55f});
  c.glow(halo, withAlpha(hot, 0.6f), width * 0.8f, 1.2f);
  Path flame;
  flame.moveTo(at + Vec2{-hw, 0});
  flame.cubicTo(at + Vec2{-hw, length * 0.45f}, at + Vec2{-hw * 0.2f, length * 0.8f},
                at + Vec2{0, length});
  flame.cubicTo(at + Vec2{hw * 0.2f, length * 0.8f}, at + Vec2{hw, length * 0.45f},
                at + Vec2{hw, 0});
  flame.close();
  c.fill(flame,
         Paint::linear(at, at + Vec2{0, length},
                       {{0.0f, ink::flameCore}, {0.3f, hot}, {1.0f, withAlpha(ink::flameCool, 0)}})
             .blend(eng::kit::Blend::Screen));
  Path core;
  core.ellipse(at + Vec2{0, length * 0.12f}, {hw * 0.55f, length * 0.22f});
  c.fill(core, withAlpha(ink::flameCore, 0.9f));
}

void lamp(Canvas& c, Vec2 at, float radius, Color color) {
  c.glow(Path().circle(at, radius), color, radius * 2.5f, 1.3f);
  c.fill(Path().circle(at, radius),
         Paint::radial(at, radius,
                       {{0.0f, Color::white()}, {0.5f, tint(color, 0.6f)}, {1.0f, color}}));
}

void dots(Canvas& c, Vec2 from, Vec2 to, int count, float radius, Color color) {
  Path p;
  for (int i = 0; i < count; ++i) {
    // A single dot goes midway, which also avoids dividing by zero; five dots get t = 0, 0.25,
    // 0.5, 0.75 and 1. A count of zero leaves the path empty.
    float t = count == 1 ? 0.5f : float(i) / (count - 1);
    p.circle(from + (to - from) * t, radius);
  }
  c.fill(p, color);
}

void airframe(Canvas& c, std::initializer_list<const Part*> parts, float outline) {
  // This needs its own pass: outlining and filling part by part would draw a later part's outline
  // across an earlier part's fill.
  for (const Part* p : parts) outlineUnder(c, p->path, outline);
  for (const Part* p : parts) {
    c.fill(p->path, p->paint);
    if (p->rim > 0) rimLight(c, p->path, p->rim);
  }
}

}  // namespace art
