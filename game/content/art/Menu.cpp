// The menu's own pictures: the title and the progress guide's goals. The goals are composed from
// the battle's pictures, so a goal shows exactly what the player will meet.
#include <cmath>
#include <string>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::kPi;
using eng::kit::LineCap;
using eng::kit::LineJoin;
using eng::kit::shade;
using eng::kit::Stroke;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

constexpr float kPpu = 100;

// One letter of the title as strokes in a cell `w` wide and 1 high, y down.
Path letter(char ch, float w) {
  Path p;
  switch (ch) {
    case 'V':
      p.moveTo({0, 0}).lineTo({w / 2, 1}).lineTo({w, 0});
      break;
    case 'A':
      p.moveTo({0, 1}).lineTo({w / 2, 0}).lineTo({w, 1});
      p.moveTo({w * 0.24f, 0.64f}).lineTo({w * 0.76f, 0.64f});
      break;
    case 'N':
      p.moveTo({0, 1}).lineTo({0, 0}).lineTo({w, 1}).lineTo({w, 0});
      break;
    case 'T':
      p.moveTo({0, 0}).lineTo({w, 0});
      p.moveTo({w / 2, 0}).lineTo({w / 2, 1});
      break;
    case 'O':
      p.ellipse({w / 2, 0.5f}, {w / 2, 0.5f});
      break;
    case 'R':
      p.moveTo({0, 1}).lineTo({0, 0}).lineTo({w * 0.5f, 0});
      p.cubicTo({w * 1.08f, 0}, {w * 1.08f, 0.54f}, {w * 0.5f, 0.54f}).lineTo({0, 0.54f});
      p.moveTo({w * 0.42f, 0.54f}).lineTo({w, 1});
      break;
    case 'E':
      p.moveTo({w, 0}).lineTo({0, 0}).lineTo({0, 1}).lineTo({w, 1});
      p.moveTo({0, 0.5f}).lineTo({w * 0.78f, 0.5f});
      break;
    case 'L':
      p.moveTo({0, 0}).lineTo({0, 1}).lineTo({w, 1});
      break;
    default:
      break;
  }
  return p;
}

// Draws a picture with its centre at `at`, `size` pixels wide.
void place(Canvas& c, const Picture& pic, Vec2 at, float size, float opacity = 1) {
  float s = size / float(pic.pixels.width());
  Transform t =
      Transform::translate(at.x - pic.pixels.width() * s / 2, at.y - pic.pixels.height() * s / 2) *
      Transform::scale(s);
  c.drawImage(pic.pixels, t, opacity);
}

// A round badge in the goal's colour with a metal rim, the ground every goal is drawn on.
void badge(Canvas& c, float r, Color color) {
  Vec2 o{r, r};
  c.fill(Path().circle(o + Vec2{0, 4}, r - 4), Color(0, 0, 0, 0.35f));
  c.fill(Path().circle(o, r - 6), ink::outline);
  c.fill(Path().circle(o, r - 10), Paint::linear({0, 0}, {0, 2 * r}, hex(0xe8eef8), hex(0x4a5670)));
  c.fill(Path().circle(o, r - 20),
         Paint::radial(o - Vec2{r * 0.3f, r * 0.35f}, r * 1.1f,
                       {{0.0f, tint(color, 0.45f)}, {0.6f, color}, {1.0f, shade(color, 0.35f)}}));
  // Rays behind the subject.
  Path rays;
  for (int k = 0; k < 12; ++k) {
    float a = k * kPi / 6;
    rays.polygon({o, o + Vec2{std::cos(a - 0.1f), std::sin(a - 0.1f)} * r,
                  o + Vec2{std::cos(a + 0.1f), std::sin(a + 0.1f)} * r});
  }
  within(c, Path().circle(o, r - 20), [&] { c.fill(rays, withAlpha(Color::white(), 0.12f)); });
}

// Motion lines trailing to the lower left of a point.
void speedLines(Canvas& c, Vec2 at, float length, Color color) {
  for (int k = 0; k < 4; ++k) {
    Vec2 from = at + Vec2{-12.0f * k, 10.0f + 16.0f * k};
    c.stroke(Path().moveTo(from).lineTo(from + Vec2{-length * (1 - 0.18f * k), length * 0.5f}),
             {7, LineJoin::Round, LineCap::Round}, withAlpha(color, 0.85f - 0.15f * k));
  }
}

}  // namespace

Picture logo() {
  const int w = 1000, h = 420;
  Canvas c(w, h);
  const char* title = "VANTOREL";
  const float lh = 132, lw = 0.7f, gap = 0.2f;
  const float cell = lh * lw, step = lh * (lw + gap);
  const float total = 8 * cell + 7 * (step - cell);
  const float x0 = (w - total) / 2 + 14, y0 = 196;

  Path text;
  for (int i = 0; i < 8; ++i)
    text.add(letter(title[i], lw)
                 .transformed(Transform::translate(x0 + i * step, y0) * Transform::scale(lh)));
  // Leaning forward, as if in flight.
  text = text.transformed(Transform{1, 0, -0.2f, 1, 0.2f * (y0 + lh), 0});
  const Stroke body{26, LineJoin::Miter, LineCap::Square, 3};
  const Stroke rim{42, LineJoin::Miter, LineCap::Square, 3};

  // The sky streak the title rides on, and the trail of the jet leading it: the menu draws the
  // jet itself over the title, as the model chosen now (kLogoJet).
  Path swoosh;
  swoosh.moveTo({60, 370}).cubicTo({300, 300}, {700, 420}, {960, 300});
  c.glowStroke(swoosh, {10}, withAlpha(hex(0x5fd2ff), 0.7f), 18);
  c.stroke(swoosh, {8, LineJoin::Round, LineCap::Round},
           Paint::linear({60, 0}, {960, 0}, withAlpha(hex(0x5fd2ff), 0), hex(0xe8fbff)));
  c.glowStroke(Path().moveTo({w / 2.0f, 150}).lineTo({w / 2.0f, 180}), {6},
               withAlpha(ink::flameHot, 0.6f), 12);

  c.save();
  c.translate(8, 12);
  c.stroke(text, rim, Color(0, 0, 0, 0.45f));
  c.restore();
  c.glowStroke(text, rim, withAlpha(hex(0xff9a2a), 0.55f), 26);
  c.stroke(text, rim, ink::outline);
  c.stroke(text, body,
           Paint::linear({0, y0}, {0, y0 + lh},
                         {{0.0f, hex(0xfff6c8)},
                          {0.45f, hex(0xffc23c)},
                          {0.55f, hex(0xe07818)},
                          {1.0f, hex(0xffb43c)}}));
  // A bright edge along the top half of every stroke.
  within(c, Path().rect({0, 0, float(w), y0 + lh * 0.42f}), [&] {
    c.stroke(text, {8, LineJoin::Miter, LineCap::Square, 3}, withAlpha(Color::white(), 0.45f));
  });
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

Picture guideGoal(int goal) {
  int g = checkedIndex("Guide goal", goal, 0, kGuideGoals - 1);
  const int s = 300;
  const float r = s / 2.0f;
  const Vec2 o{r, r};
  Canvas c(s, s);
  static const unsigned kColors[kGuideGoals] = {0x2a8aff, 0xff5a1e, 0xf2b630,
                                                0x8a2ad0, 0x2ab85a, 0xff9a2a};
  badge(c, r, hex(kColors[g]));
  switch (g) {
    case 0:  // One of the four powers.
      for (int k = 0; k < 4; ++k)
        place(c, powerUp(k + 1), o + Vec2{k % 2 ? 44.0f : -44.0f, k / 2 ? 44.0f : -44.0f}, 84);
      break;
    case 1:  // The great fire: the big projectile blazing upward.
      c.glow(Path().circle(o, 60), withAlpha(ink::flameHot, 0.8f), 40);
      place(c, bigBullet(), o, 120);
      break;
    case 2:  // Stars.
      place(c, star(), o + Vec2{-52, 30}, 80, 0.9f);
      place(c, star(), o + Vec2{56, 38}, 70, 0.9f);
      c.glow(Path().circle(o + Vec2{0, -14}, 40), withAlpha(hex(0xfff0a0), 0.7f), 30);
      place(c, star(), o + Vec2{0, -14}, 120);
      break;
    case 3: {  // A boss in the sights.
      place(c, boss(2), o, 190);
      Stroke sight{6, LineJoin::Round, LineCap::Round};
      Color red = withAlpha(hex(0xff3c3c), 0.9f);
      c.stroke(Path().circle(o, 70), sight, red);
      for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
        c.stroke(Path().moveTo(o + d * 50).lineTo(o + d * 92), sight, red);
      break;
    }
    case 4: {  // Life points: the extra-life pickup over a heart.
      Path heart;
      heart.moveTo(o + Vec2{0, 70})
          .cubicTo(o + Vec2{-100, 0}, o + Vec2{-60, -80}, o + Vec2{0, -34})
          .cubicTo(o + Vec2{60, -80}, o + Vec2{100, 0}, o + Vec2{0, 70})
          .close();
      c.stroke(heart, {10}, ink::outline);
      c.fill(heart, Paint::linear(o - Vec2{0, 80}, o + Vec2{0, 70}, hex(0xff8a9a), hex(0xc01830)));
      place(c, powerUp(4), o + Vec2{0, 4}, 92);
      break;
    }
    default:  // Speed firing: the pickup with a volley of bolts.
      speedLines(c, o + Vec2{30, -40}, 60, Color::white());
      for (int k = 0; k < 3; ++k)
        place(c, bullet(0), o + Vec2{-60.0f + 60 * k, -70.0f + 16 * k}, 40);
      place(c, powerUp(1), o + Vec2{0, 40}, 110);
      break;
  }
  c.stroke(Path().circle(o, r - 20), {3}, withAlpha(Color::white(), 0.35f));
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

Picture chosenFrame() {
  const int w = 216, h = 360;
  Canvas c(w, h);
  Path ring;
  ring.roundRect({12, 12, w - 24.0f, h - 24.0f}, 18);
  c.glowStroke(ring, {8}, withAlpha(hex(0xffd23c), 0.9f), 10);
  c.stroke(ring, {9}, ink::outline);
  c.stroke(ring, {6}, Paint::linear({0, 0}, {0, float(h)}, hex(0xfff6c8), hex(0xf2b630)));
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

}  // namespace art
