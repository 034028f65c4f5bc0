// Things that float in the battle: stars, power-up badges, the shield bubble and the explosion.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::kPi;
using eng::kit::mix;
using eng::kit::Rng;
using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

// A bevelled gold star: each arm split into a lit and a shaded half, then a shine.
void goldStar(Canvas& c, float r, bool sparkle) {
  const Color gold = hex(0xffc83a), deep = hex(0xd8861a), light = hex(0xfff0a0);
  // The facets below work out these tips and notches by hand, so the five points and the 0.48
  // inner ratio have to stay the same in both places, or the facets leave the outline.
  Path s = Path().star({0, 0}, 5, r, r * 0.48f);
  c.glow(s, withAlpha(hex(0xffd040), 0.8f), r * 0.35f, 1);
  // Half of a stroke falls outside the shape and the later fill hides the rest, so the wide brown
  // line shows from 0.05r to 0.11r beyond the edge and the narrower one up to 0.05r.
  c.stroke(s, {r * 0.22f, eng::kit::LineJoin::Round}, hex(0x6a3a08));
  c.stroke(s, {r * 0.1f, eng::kit::LineJoin::Round}, deep);
  c.fill(s, gold);
  for (int i = 0; i < 5; ++i) {
    float a = -kPi / 2 + i * 2 * kPi / 5;
    Vec2 tip{std::cos(a) * r, std::sin(a) * r};
    Vec2 left{std::cos(a - kPi / 5) * r * 0.48f, std::sin(a - kPi / 5) * r * 0.48f};
    Vec2 right{std::cos(a + kPi / 5) * r * 0.48f, std::sin(a + kPi / 5) * r * 0.48f};
    // Light comes from the upper left: the half facing it is bright.
    Vec2 nl = (tip + left) * 0.5f, nr = (tip + right) * 0.5f;
    // A smaller x + y is nearer the upper left. For the top arm the sums are about -0.84r and
    // -0.55r, so its left half is lit; the right arm's is too, while the other three arms take the
    // darker pair of colours.
    bool leftLit = (nl.x + nl.y) < (nr.x + nr.y);
    c.fill(poly({{0, 0}, tip, left}), leftLit ? light : deep);
    c.fill(poly({{0, 0}, tip, right}), leftLit ? gold : shade(gold, 0.85f));
  }
  c.fill(Path().star({0, 0}, 5, r * 0.45f, r * 0.22f),
         Paint::radial({-r * 0.1f, -r * 0.1f}, r * 0.45f, withAlpha(Color::white(), 0.7f),
                       withAlpha(light, 0)));
  if (sparkle) {
    Path glint = Path().star({-r * 0.38f, -r * 0.42f}, 4, r * 0.3f, r * 0.06f);
    c.glow(glint, Color::white(), r * 0.15f, 1);
    c.fill(glint, Color::white());
  }
}

// A round badge: metal ring, coloured glossy face, white emblem with a soft shadow.
template <class Emblem>
void badge(Canvas& c, float r, Color face, Emblem&& emblem) {
  c.glow(Path().circle({0, 0}, r), withAlpha(tint(face, 0.3f), 0.7f), r * 0.3f, 1);
  // Discs are stacked from large to small, so what stays visible is a dark edge 0.06r wide, a
  // metal ring 0.16r wide and the face inside 0.78r.
  c.fill(Path().circle({0, 0}, r), ink::outline);
  c.fill(Path().circle({0, 0}, r * 0.94f),
         Paint::linear({0, -r}, {0, r},
                       {{0.0f, hex(0xf4f6fa)}, {0.5f, hex(0xa8b0bc)}, {1.0f, hex(0x5a6270)}}));
  Path inner = Path().circle({0, 0}, r * 0.78f);
  c.fill(inner,
         Paint::radial({0, 0}, r * 0.8f, {-r * 0.25f, -r * 0.3f},
                       {{0.0f, tint(face, 0.45f)}, {0.6f, face}, {1.0f, shade(face, 0.5f)}}));
  // The emblem is drawn twice, first shifted and in 35% black as a shadow, then in white at its
  // place. Emblems with a second colour test mark.a > 0.5 to add it in the white pass alone, so
  // the shadow's alpha has to stay at or below that.
  c.save();
  c.translate(r * 0.03f, r * 0.05f);
  emblem(Color(0, 0, 0, 0.35f));
  c.restore();
  emblem(Color::white());
  // Gloss on the upper half.
  within(c, inner, [&] {
    // The ellipse runs from y = -0.84r to 0, past the face's 0.78r edge, hence the clip to the
    // face. It comes after the emblem and so shines over it too.
    c.fill(Path().ellipse({0, -r * 0.42f}, {r * 0.7f, r * 0.42f}),
           Paint::linear({0, -r * 0.84f}, {0, 0}, withAlpha(Color::white(), 0.55f),
                         withAlpha(Color::white(), 0.0f)));
  });
}

}  // namespace

Picture star() {
  constexpr float ppu = 128;
  Canvas c = unitCanvas(0.5f, 0.5f, ppu);
  goldStar(c, 0.2f, true);
  return finish(c, ppu);
}

Picture starIcon() {
  constexpr float ppu = 200;
  Canvas c = unitCanvas(0.5f, 0.5f, ppu);
  goldStar(c, 0.21f, false);
  return finish(c, ppu);
}

Picture powerUp(int kind) {
  constexpr float ppu = 128, r = 0.26f;
  // Kinds count from 1, not 0. Kinds 1 to 3 have their own case, and whatever else passes the
  // check is drawn as the extra life.
  int k = checkedIndex("Power-up kind", kind, 1, kPowerUpKinds);
  Canvas c = unitCanvas(0.62f, 0.62f, ppu);
  switch (k) {
    case 1:  // faster firing: two chevrons and twin bullets
      badge(c, r, hex(0xff7a1a), [&](Color mark) {
        Path chevrons;
        for (float y : {-0.02f, 0.09f})
          chevrons.moveTo({-0.09f, y}).lineTo({0, y - 0.08f}).lineTo({0.09f, y});
        c.stroke(chevrons, {0.045f, eng::kit::LineJoin::Miter, eng::kit::LineCap::Round}, mark);
        c.fill(Path()
                   .roundRect({-0.05f, -0.17f, 0.03f, 0.07f}, 0.015f)
                   .roundRect({0.02f, -0.17f, 0.03f, 0.07f}, 0.015f),
               mark);
      });
      break;
    case 2:  // shield
      badge(c, r, hex(0x2a8aff), [&](Color mark) {
        Path shield = symmetricShape({{0, -0.15f},
                                      {0.06f, -0.12f},
                                      {0.12f, -0.12f},
                                      {0.11f, 0.02f},
                                      {0.06f, 0.11f},
                                      {0, 0.16f}},
                                     false);
        c.fill(shield, mark);
        // Without this test the light blue panel would show in the shadow pass as well, shifted
        // and in full colour.
        if (mark.a > 0.5f) {
          Path half =
              poly({{0, -0.11f}, {0.08f, -0.085f}, {0.075f, 0.015f}, {0.035f, 0.08f}, {0, 0.11f}});
          c.fill(half, hex(0x7ac0ff));
        }
      });
      break;
    case 3:  // big projectile: a fat bolt with a glow
      badge(c, r, hex(0x9a3aff), [&](Color mark) {
        Path bolt = poly({{0.02f, -0.17f},
                          {-0.09f, 0.02f},
                          {-0.01f, 0.02f},
                          {-0.04f, 0.17f},
                          {0.09f, -0.04f},
                          {0.01f, -0.04f}});
        c.fill(bolt, mark);
        if (mark.a > 0.5f) c.fill(bolt.transformed(Transform::scale(0.55f)), hex(0xffe04a));
      });
      break;
    default:  // extra life: a heart
      badge(c, r, hex(0xff3a6a), [&](Color mark) {
        Path heart;
        heart.moveTo({0, 0.15f})
            .cubicTo({-0.05f, 0.1f}, {-0.15f, 0.03f}, {-0.15f, -0.05f})
            .cubicTo({-0.15f, -0.12f}, {-0.09f, -0.15f}, {-0.06f, -0.15f})
            .cubicTo({-0.03f, -0.15f}, {-0.01f, -0.13f}, {0, -0.1f})
            .cubicTo({0.01f, -0.13f}, {0.03f, -0.15f}, {0.06f, -0.15f})
            .cubicTo({0.09f, -0.15f}, {0.15f, -0.12f}, {0.15f, -0.05f})
            .cubicTo({0.15f, 0.03f}, {0.05f, 0.1f}, {0, 0.15f})
            .close();
        c.fill(heart, mark);
        if (mark.a > 0.5f) c.fill(Path().ellipse({-0.07f, -0.07f}, {0.03f, 0.02f}), hex(0xffc0d0));
      });
      break;
  }
  return finish(c, ppu);
}

Picture explosionFrame(int i) {
  constexpr float ppu = 100, size = 1.2f;
  int f = checkedIndex("Explosion frame", i, 0, kExplosionFrames - 1);
  // Dividing by the frame count less one puts the last frame exactly on 1; it needs at least two
  // frames.
  float t = float(f) / (kExplosionFrames - 1);  // 0 first flash .. 1 last wisp
  auto smoothstep = [](float a, float b, float x) {
    float u = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
  };
  Canvas c = unitCanvas(size, size, ppu);
  // The fire starts at sqrt(0.15), about 0.39 of full size, and is fully grown at t = 0.34; the
  // root makes the growth fast at first and slower later.
  float grow = std::sqrt(std::min(1.0f, t * 2.5f + 0.15f));

  // Smoke: grey puffs that swell as the fire dies and thin away at the end.
  float smoke = smoothstep(0.1f, 0.4f, t) * (1 - smoothstep(0.5f, 1.12f, t));
  // Smoke begins after t = 0.1 and is thickest between 0.4 and 0.5. Its fade ends at 1.12, beyond
  // the last frame, so at t = 1 about a tenth of it is left.
  if (smoke > 0) {
    // A fixed seed gives the same puffs in every frame, so they swell and drift rather than jump.
    // The number of draws per puff must not depend on t, or later puffs would change place between
    // frames.
    Rng rng(77);
    for (int k = 0; k < 8; ++k) {
      float a = rng.range(0, 2 * kPi), d = rng.range(0.1f, 0.24f) * (0.6f + t * 0.8f);
      float r = rng.range(0.12f, 0.18f) * (0.7f + t * 0.7f);
      Vec2 at{std::cos(a) * d, std::sin(a) * d - t * 0.06f};
      Color body = mix(hex(0x6a5a52), hex(0x3a3a40), t);
      c.fill(Path().circle(at, r), Paint::radial(at, r, at + Vec2{-r * 0.35f, -r * 0.4f},
                                                 {{0.0f, withAlpha(tint(body, 0.35f), smoke)},
                                                  {0.7f, withAlpha(body, smoke * 0.9f)},
                                                  {1.0f, withAlpha(shade(body, 0.7f), 0)}}));
    }
  }
  // Fire: overlapping puffs, white-hot at first, then orange and red as they shrink into the smoke.
  float fire = 1 - smoothstep(0.25f, 0.75f, t);
  if (fire > 0) {
    Rng rng(31);
    c.glow(Path().circle({0, 0}, 0.38f * grow), withAlpha(hex(0xff8a20), fire), 0.18f, 1);
    for (int k = 0; k < 9; ++k) {
      // Puff 0 is the middle of the fireball: no offset, a larger fixed radius and 0.3 more heat,
      // so it cools last.
      float a = rng.range(0, 2 * kPi), d = (k == 0 ? 0 : rng.range(0.1f, 0.26f)) * grow;
      float r = (k == 0 ? 0.26f : rng.range(0.12f, 0.18f)) * grow * (0.6f + 0.4f * fire);
      Vec2 at{std::cos(a) * d, std::sin(a) * d};
      // Outer puffs are at full heat until t is about 0.09 and cold from 0.55; the middle one
      // stays at full heat until 0.23 and is cold from 0.68.
      float heat = std::clamp(1.2f - t * 2.2f + (k == 0 ? 0.3f : 0), 0.0f, 1.0f);
      Color core = mix(hex(0xff7a1a), hex(0xfff8d0), heat),
            rim = mix(hex(0xa01a0a), hex(0xff9a2a), heat);
      c.fill(Path().circle(at, r), Paint::radial(at, r, at + Vec2{-r * 0.2f, -r * 0.25f},
                                                 {{0.0f, withAlpha(core, fire)},
                                                  {0.65f, withAlpha(mix(core, rim, 0.5f), fire)},
                                                  {1.0f, withAlpha(rim, fire * 0.9f)}}));
    }
  }
  // Embers and chunks thrown out in the first frames.
  if (t < 0.7f) {
    Rng s(5);
    Path sparks, chunks;
    for (int k = 0; k < 12; ++k) {
      // Sparks move outward while they get shorter. At t = 0.7 they start at 0.525 and are 0.074
      // long, so they end at 0.599, just inside the canvas's half width of 0.6.
      float a = s.range(0, 2 * kPi), d0 = 0.14f + t * 0.55f, len = 0.05f + 0.08f * (1 - t);
      Vec2 dir{std::cos(a), std::sin(a)};
      if (k % 3 == 0)
        chunks.circle(dir * (d0 + 0.02f), 0.018f);
      else
        sparks.moveTo(dir * d0).lineTo(dir * (d0 + len));
    }
    // Fades from 1 to 0 just as the t < 0.7 test above stops the drawing, so the sparks do not
    // vanish at a jump.
    float a = 1 - t / 0.7f;
    c.glowStroke(sparks, {0.02f}, withAlpha(hex(0xffb030), a), 0.04f, 1);
    c.stroke(sparks, {0.012f, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
             withAlpha(hex(0xfff0b0), a));
    c.fill(chunks, withAlpha(hex(0x2a2220), a));
  }
  // The flash: a white burst and a shock ring in the first frames.
  if (f <= 2) {
    // Over frames 0, 1 and 2 the strength is 1, 2/3 and 1/3, while the ring below grows through
    // 0.22, 0.35 and 0.48 and gets thinner.
    float k = 1 - f / 3.0f;
    c.glow(Path().circle({0, 0}, 0.12f), withAlpha(Color::white(), k), 0.12f, 1.5f);
    float r = 0.22f + f * 0.13f;
    c.stroke(Path().circle({0, 0}, r), {0.035f * k}, withAlpha(Color::white(), 0.7f * k));
  }
  return finish(c, ppu);
}

Picture shieldBubble() {
  constexpr float ppu = 110, r = 0.7f;
  Canvas c = unitCanvas(1.5f, 1.5f, ppu);
  const Color cyan = hex(0x5ae6ff);
  Path bubble = Path().circle({0, 0}, r);
  c.fill(bubble, Paint::radial({0, 0}, r,
                               {{0.0f, withAlpha(cyan, 0.04f)},
                                {0.7f, withAlpha(cyan, 0.12f)},
                                {0.93f, withAlpha(cyan, 0.4f)},
                                {1.0f, withAlpha(tint(cyan, 0.5f), 0.8f)}}));
  // A faint honeycomb inside the rim.
  within(c, bubble, [&] {
    Path hexes;
    float s = 0.11f;
    for (int row = -8; row <= 8; ++row)
      for (int col = -8; col <= 8; ++col) {
        // Flat-topped hexagons of side s: columns 1.5s apart, rows sqrt(3) * s apart, odd columns
        // moved down half a row. col & 1 is 1 for negative odd columns too, so the pattern holds
        // left of the middle.
        Vec2 at{col * s * 1.5f, row * s * 1.732f + (col & 1) * s * 0.866f};
        if (at.length() > r) continue;
        std::vector<Vec2> h;
        for (int k = 0; k < 6; ++k)
          h.push_back(at + Vec2{std::cos(k * kPi / 3) * s, std::sin(k * kPi / 3) * s});
        hexes.polygon(h);
      }
    c.stroke(hexes, {0.008f},
             Paint::radial({0, 0}, r, withAlpha(cyan, 0.02f), withAlpha(cyan, 0.35f)));
  });
  c.glowStroke(bubble, {0.03f}, cyan, 0.06f, 1);
  c.stroke(bubble, {0.018f}, withAlpha(tint(cyan, 0.6f), 0.9f));
  // Rim light: a bright arc on the upper left, a fainter one opposite.
  c.stroke(Path().arc({0, 0}, {r * 0.86f, r * 0.86f}, kPi * 1.05f, kPi * 0.4f),
           {0.05f, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
           withAlpha(Color::white(), 0.55f));
  // Angles grow clockwise because y points down, so an arc starting at 0.15 pi, or 27 degrees,
  // lies at the lower right.
  c.stroke(Path().arc({0, 0}, {r * 0.86f, r * 0.86f}, kPi * 0.15f, kPi * 0.25f),
           {0.03f, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
           withAlpha(Color::white(), 0.25f));
  c.fill(Path().ellipse({-r * 0.42f, -r * 0.5f}, {0.07f, 0.04f}), withAlpha(Color::white(), 0.6f));
  return finish(c, ppu);
}

}  // namespace art
