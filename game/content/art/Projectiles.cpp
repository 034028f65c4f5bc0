// Shots: the player's five energy bolts and the big projectile (flying up), and the enemies'
// orbs and bolts by level (flying down). Light on light: glows are added, cores are white-hot.
#include <cmath>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::Blend;
using eng::kit::kPi;
using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

// Pictures built here pass this to both unitCanvas and finish; the two must agree, or the shot is
// shown at another size than it was drawn.
constexpr float kPpu = 128;

// A capsule of light along y from top to bottom: soft halo, coloured body, white core.
void bolt(Canvas& c, float top, float bottom, float halfWidth, Color color) {
  Path body;
  body.roundRect({-halfWidth, top, halfWidth * 2, bottom - top}, halfWidth);
  c.glow(body, color, halfWidth * 1.6f, 1.4f);
  // The gradient runs across the width, so only x matters: darker at both edges and palest on the
  // axis, which makes the flat capsule look round.
  c.fill(body,
         Paint::linear(
             {-halfWidth, 0}, {halfWidth, 0},
             {{0.0f, shade(color, 0.8f)}, {0.5f, tint(color, 0.6f)}, {1.0f, shade(color, 0.8f)}}));
  Path core;
  float k = halfWidth * 0.45f;
  // The core starts half a half-width below the top and ends a whole one above the bottom, so it
  // sits nearer the head. For bolt(c, -0.17, 0.2, 0.035) it runs from -0.1525 to 0.165.
  core.roundRect({-k, top + halfWidth * 0.5f, k * 2, (bottom - top) - halfWidth * 1.5f}, k);
  c.fill(core, Color::white());
}

// Player bolts: one silhouette per type so they differ by more than colour.
void playerBolt(Canvas& c, int type) {
  // Indexed without a check, so `type` must already lie in 0..kBulletTypes - 1; bullet() sees to
  // that. A new type needs its colour here and its own case below, or it falls into the default
  // spike.
  static const Color colors[kBulletTypes] = {hex(0xffd23a), hex(0x3aa8ff), hex(0x4aff6a),
                                             hex(0xff3a3a), hex(0xc05aff)};
  Color col = colors[type];
  switch (type) {
    case 0: {  // a ball of fire, its flames streaming back (down)
      const Color orange = hex(0xff7a1a);
      Path flames = symmetricShape({{0, -0.2f}, {0.085f, -0.12f}, {0.06f, 0.04f},
                                    {0.025f, 0.18f}, {0, 0.24f}});
      c.glow(flames, orange, 0.045f, 1.2f);
      // The fade reaches zero alpha at y = 0.24, the last point of the outline, so the flames
      // dissolve with no visible tip. The ball is painted afterwards and covers their upper end.
      c.fill(flames, Paint::linear({0, -0.1f}, {0, 0.24f},
                                   {{0.0f, col}, {1.0f, withAlpha(orange, 0)}})
                         .blend(Blend::Screen));
      Path ball = Path().circle({0, -0.1f}, 0.085f);
      c.glow(ball, col, 0.05f, 1.6f);
      // The radial focus sits up and left of the centre, which moves the white spot off the middle
      // and gives the disc volume.
      c.fill(ball, Paint::radial({0, -0.1f}, 0.085f, {-0.03f, -0.13f},
                                 {{0.0f, Color::white()}, {0.5f, tint(col, 0.5f)}, {1.0f, orange}}));
      break;
    }
    case 1: {  // a pointed lance
      Path lance = symmetricShape({{0, -0.22f}, {0.05f, -0.08f}, {0.045f, 0.16f}, {0, 0.22f}});
      c.glow(lance, col, 0.08f, 1.4f);
      c.fill(lance,
             Paint::linear(
                 {-0.05f, 0}, {0.05f, 0},
                 {{0.0f, shade(col, 0.8f)}, {0.5f, tint(col, 0.6f)}, {1.0f, shade(col, 0.8f)}}));
      c.fill(symmetricShape({{0, -0.17f}, {0.018f, -0.06f}, {0.016f, 0.14f}, {0, 0.18f}}),
             Color::white());
      break;
    }
    case 2: {  // twin strands wound round a core
      bolt(c, -0.17f, 0.2f, 0.035f, col);
      Path helix;
      helix.moveTo({0, -0.18f});
      // Two full turns in 24 straight segments. At i = 3, t is 0.125 and the sine is 1, so the
      // strand is at its widest, x = 0.055 and y = -0.1325. That is beyond the bolt's half-width
      // of 0.035, so the strands show on both sides of it.
      for (int i = 1; i <= 24; ++i) {
        float t = i / 24.0f;
        helix.lineTo({0.055f * std::sin(t * 4 * kPi), -0.18f + t * 0.38f});
      }
      // The mirrored strand meets the first wherever the sine is zero, at every quarter of t,
      // which gives the woven look.
      Path helix2 = helix.transformed(Transform::mirrorX());
      c.stroke(Path(helix).add(helix2), {0.016f}, tint(col, 0.3f));
      c.glowStroke(Path(helix).add(helix2), {0.016f}, col, 0.05f, 1);
      break;
    }
    case 3: {  // a flame tongue, hot at the head
      Path flame = symmetricShape(
          {{0, -0.22f}, {0.06f, -0.14f}, {0.055f, 0.0f}, {0.025f, 0.14f}, {0, 0.23f}});
      c.glow(flame, col, 0.08f, 1.5f);
      // The stops follow the flame's own height of 0.45: the pure colour is reached at 0.4 of it,
      // y = -0.04, and the tail stays mostly opaque instead of fading out.
      c.fill(flame,
             Paint::linear(
                 {0, -0.22f}, {0, 0.23f},
                 {{0.0f, tint(col, 0.7f)}, {0.4f, col}, {1.0f, withAlpha(hex(0xff8a20), 0.8f)}}));
      c.fill(Path().ellipse({0, -0.13f}, {0.03f, 0.06f}), Color::white());
      break;
    }
    default: {  // a crystal spike with a ring
      // Straight edges through poly, where the other silhouettes are smoothed, keep the facets of
      // the crystal sharp.
      Path spike = poly({{0, -0.23f}, {0.05f, -0.05f}, {0.0f, 0.22f}, {-0.05f, -0.05f}});
      c.glow(spike, col, 0.08f, 1.4f);
      c.fill(spike, Paint::linear({-0.05f, 0}, {0.05f, 0}, tint(col, 0.7f), shade(col, 0.7f)));
      c.fill(poly({{0, -0.18f}, {0.018f, -0.05f}, {0.0f, 0.12f}, {-0.018f, -0.05f}}),
             Color::white());
      // Stroked last so the ring crosses in front of the spike; its radius of 0.07 reaches past
      // the spike's widest half-width of 0.05.
      c.stroke(Path().ellipse({0, 0.02f}, {0.07f, 0.022f}), {0.012f}, tint(col, 0.5f));
      break;
    }
  }
}

// Enemy shots, pointing down, growing meaner with the level.
void enemyShot(Canvas& c, int level) {
  static const Color colors[kEnemyBulletLevels] = {
      hex(0xff4a3a), hex(0xff8a2a), hex(0xffd02a), hex(0x9aff3a), hex(0x3affb0),
      hex(0x3ad8ff), hex(0x3a7aff), hex(0x9a5aff), hex(0xff4ad8), hex(0xff3a6a),
      hex(0xffffff), hex(0xff6a00), hex(0xb0ff00)};
  Color col = colors[level];
  float size = 0.07f + 0.004f * level;
  switch (level % 4) {
    case 0: {  // a glowing orb
      Path orb = Path().circle({0, 0}, size);
      c.glow(orb, col, size * 1.1f, 1.4f);
      c.fill(orb, Paint::radial({0, 0}, size, {-size * 0.3f, -size * 0.3f},
                                {{0.0f, Color::white()}, {0.45f, tint(col, 0.4f)}, {1.0f, col}}));
      break;
    }
    case 1: {  // a teardrop bolt, head down
      Path drop = symmetricShape({{0, -size * 2.2f},
                                  {size * 0.55f, -size * 0.6f},
                                  {size * 0.9f, size * 0.4f},
                                  {size * 0.6f, size * 0.95f},
                                  {0, size * 1.2f}});
      c.glow(drop, col, size * 1.0f, 1.4f);
      // The narrow end is up and nearly transparent, the round end down and solid, because these
      // shots fly down the screen.
      c.fill(drop, Paint::linear({0, -size * 2.2f}, {0, size * 1.2f}, withAlpha(col, 0.2f),
                                 tint(col, 0.5f)));
      // The hot spot spans -0.15 to 0.85 of the size, which keeps it within the head, whose
      // outline ends at 1.2.
      c.fill(Path().circle({0, size * 0.35f}, size * 0.5f), Color::white());
      break;
    }
    case 2: {  // a ring of energy around a hot point
      Path ring = Path().circle({0, 0}, size);
      c.glowStroke(ring, {size * 0.35f}, col, size, 1.3f);
      // A stroke is centred on its path, so the ring covers 0.85 to 1.15 of the size and leaves a
      // gap around the hot point, whose radius is 0.4.
      c.stroke(ring, {size * 0.3f}, tint(col, 0.4f));
      c.fill(Path().circle({0, 0}, size * 0.4f), Color::white());
      c.glow(Path().circle({0, 0}, size * 0.4f), col, size * 0.6f, 1);
      break;
    }
    default: {  // a spinning star
      // The second argument adds a point with each round of shapes: level 3 gives 4, level 7 gives
      // 5 and level 11 gives 6.
      Path s = Path().star({0, 0}, 4 + level / 4, size * 1.15f, size * 0.45f, 0.3f);
      c.glow(s, col, size * 1.0f, 1.3f);
      c.fill(s, Paint::radial({0, 0}, size * 1.15f,
                              {{0.0f, Color::white()}, {0.5f, tint(col, 0.5f)}, {1.0f, col}}));
      break;
    }
  }
}

}  // namespace

Picture bullet(int type) {
  // Clamping comes first because playerBolt reads its colour table with this index; a wrong type
  // is logged and drawn as the nearest valid one.
  int t = checkedIndex("Bullet type", type, 0, kBulletTypes - 1);
  Canvas c = unitCanvas(0.32f, 0.6f, kPpu);
  playerBolt(c, t);
  return finish(c, kPpu);
}

Picture bigBullet() {
  Canvas c = unitCanvas(0.56f, 0.76f, kPpu);
  const Color yellow = hex(0xffd23a), orange = hex(0xff8a20);
  // A comet: a tail streaming back (down) from a blazing head.
  Path tail =
      symmetricShape({{0, -0.22f}, {0.17f, -0.12f}, {0.13f, 0.1f}, {0.05f, 0.28f}, {0, 0.34f}});
  c.glow(tail, orange, 0.1f, 1.2f);
  // The tail's gradient ends with zero alpha at its lowest point, y = 0.34, and the head is
  // painted over its upper part.
  c.fill(tail, Paint::linear({0, -0.2f}, {0, 0.34f}, {{0.0f, yellow}, {1.0f, withAlpha(orange, 0)}})
                   .blend(Blend::Screen));
  Path head = Path().circle({0, -0.12f}, 0.17f);
  c.glow(head, yellow, 0.14f, 1.6f);
  c.fill(head, Paint::radial({0, -0.12f}, 0.17f, {-0.04f, -0.17f},
                             {{0.0f, Color::white()}, {0.45f, hex(0xfff0a0)}, {1.0f, yellow}}));
  // A faint ring inside the head, 0.12 against the head's 0.17, drawn last so that the head's fill
  // doesn't hide it.
  c.stroke(Path().circle({0, -0.12f}, 0.12f), {0.015f}, withAlpha(Color::white(), 0.6f));
  return finish(c, kPpu);
}

Picture enemyBullet(int level) {
  // Besides guarding the colour table, this keeps negative levels away from the `level % 4` choice
  // in enemyShot.
  int l = checkedIndex("Enemy bullet level", level, 0, kEnemyBulletLevels - 1);
  Canvas c = unitCanvas(0.44f, 0.62f, kPpu);
  enemyShot(c, l);
  return finish(c, kPpu);
}

}  // namespace art
