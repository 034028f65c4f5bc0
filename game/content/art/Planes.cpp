// The ten plane models. Each has its own silhouette and livery so a player tells them apart at a
// glance: swept jet, delta, twin boom, forward swept, four-engine, canard, flying wing, propeller
// fighter, arrowhead and golden gunship. Drawn nose up in a 1 x 1 unit square.
#include <algorithm>
#include <cmath>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::shade;
using eng::kit::tint;
using eng::kit::withAlpha;

// Positions below are in units, with the origin in the middle and the nose at negative y, so the
// square runs from -0.5 to 0.5; a larger kPpu adds pixels without changing any of the shapes.
constexpr float kPpu = 128;
constexpr float kSize = 1.0f;

// A roundel or badge: rings of colour.
void roundel(Canvas& c, Vec2 at, float r, Color outer, Color inner) {
  // Discs are stacked from large to small: white shows from 0.78r outward, the outer colour from
  // 0.4r to 0.78r, the inner one in the middle.
  c.fill(Path().circle(at, r), Color::white());
  c.fill(Path().circle(at, r * 0.78f), outer);
  c.fill(Path().circle(at, r * 0.4f), inner);
}

// A propeller seen from above: a blur disc, blades caught mid-turn and a spinner.
void propeller(Canvas& c, Vec2 hub, float radius, Color spinner) {
  c.fill(Path().circle(hub, radius), Paint::radial(hub, radius,
                                                   {{0.0f, withAlpha(Color::white(), 0.05f)},
                                                    {0.8f, withAlpha(Color::white(), 0.22f)},
                                                    {1.0f, withAlpha(Color::white(), 0.05f)}}));
  // Blades are 120 degrees apart from 0.35 radians, so none points straight along an axis. Save
  // and restore bring back the untouched frame for the next blade; without them the shifts and
  // turns would add up.
  for (int i = 0; i < 3; ++i) {
    c.save();
    c.translate(hub.x, hub.y);
    c.rotate(0.35f + i * 2 * eng::kit::kPi / 3);
    c.fill(Path().ellipse({radius * 0.5f, 0}, {radius * 0.5f, radius * 0.07f}),
           withAlpha(hex(0x202020), 0.45f));
    c.restore();
  }
  float s = radius * 0.24f;
  // The spinner comes last to hide the blade roots; its outline goes under its fill, and cylinder
  // shades across exactly its width.
  outlineUnder(c, Path().ellipse(hub, {s, s * 1.25f}), 0.02f);
  c.fill(Path().ellipse(hub, {s, s * 1.25f}), cylinder(hub.x - s, hub.x + s, spinner));
}

// A missile hung under a wing, nose up.
void missile(Canvas& c, Vec2 at, float len, Color body) {
  // The other widths follow from this half-width: for len 0.17 it is 0.0153, the nose taper takes
  // 2.5r = 0.038 and the fins reach 2.6r = 0.040 from the axis.
  float r = len * 0.09f;
  Path m;
  m.moveTo(at + Vec2{0, -len / 2})
      .cubicTo(at + Vec2{r, -len / 2 + r}, at + Vec2{r, -len / 2 + 2 * r},
               at + Vec2{r, -len / 2 + 2.5f * r})
      .lineTo(at + Vec2{r, len / 2})
      .lineTo(at + Vec2{-r, len / 2})
      .lineTo(at + Vec2{-r, -len / 2 + 2.5f * r})
      .cubicTo(at + Vec2{-r, -len / 2 + 2 * r}, at + Vec2{-r, -len / 2 + r}, at + Vec2{0, -len / 2})
      .close();
  Path fins;
  fins.polygon(
      {at + Vec2{-r, len / 2 - 2.5f * r}, at + Vec2{-2.6f * r, len / 2}, at + Vec2{-r, len / 2}});
  fins.polygon(
      {at + Vec2{r, len / 2 - 2.5f * r}, at + Vec2{2.6f * r, len / 2}, at + Vec2{r, len / 2}});
  // Both outlines are laid before either fill; done part by part, the second outline would cut
  // across the first part.
  outlineUnder(c, m, 0.018f);
  outlineUnder(c, fins, 0.018f);
  c.fill(fins, hex(0x6b6f78));
  c.fill(m, cylinder(at.x - r, at.x + r, body));
  c.fill(Path().rect({at.x - r, at.y - len / 2 + 1.5f * r, 2 * r, len * 0.12f}), hex(0xd0342c));
}

// ---- Model A: swept-wing jet fighter, steel blue and red ----
void modelA(Canvas& c) {
  const Color body = hex(0x5b82ad), wing = hex(0x8ea4bd), red = hex(0xd8413a);
  // The flame goes down before the airframe so that the hull hides its root.
  exhaust(c, {0, 0.41f}, 0.075f, 0.12f);
  // A Part pairs an outline with its paint. The wing root is at x = 0.06, inside the hull's
  // half-width of about 0.08, so no gap opens where the two meet.
  Part wings{mirrored(poly({{0.06f, -0.1f}, {0.44f, 0.15f}, {0.46f, 0.23f}, {0.06f, 0.18f}})),
             sheen({0, -0.05f}, {0, 0.25f}, wing)};
  Part tail{mirrored(poly({{0.05f, 0.24f}, {0.2f, 0.35f}, {0.21f, 0.41f}, {0.05f, 0.39f}})),
            sheen({0, 0.25f}, {0, 0.42f}, wing)};
  Part intakes{mirrored(smooth({{0.07f, -0.17f}, {0.11f, -0.12f}, {0.11f, 0.02f}, {0.07f, 0.04f}})),
               cylinder(0.06f, 0.12f, shade(body, 0.8f))};
  Part hull{symmetricShape({{0, -0.47f},
                            {0.035f, -0.4f},
                            {0.062f, -0.27f},
                            {0.078f, -0.08f},
                            {0.08f, 0.16f},
                            {0.068f, 0.34f},
                            {0.048f, 0.41f},
                            {0, 0.42f}}),
            cylinder(-0.08f, 0.08f, body)};
  // Listed from the bottom up: the hull comes last and covers the inner ends of the other parts.
  airframe(c, {&wings, &tail, &intakes, &hull});
  // The shapes given to band may overrun the part, whose path trims them: at x = 0.36 this one
  // runs from y = 0.05 to 0.3, while the wing itself spans about 0.10 to 0.22. The stripe thus
  // follows the wing's edges.
  band(c, wings.path,
       mirrored(poly({{0.36f, 0.05f}, {0.42f, 0.05f}, {0.42f, 0.3f}, {0.36f, 0.3f}})), red);
  band(c, hull.path, Path().rect({-0.1f, -0.5f, 0.2f, 0.1f}), red);
  seam(c, mirrored(Path().moveTo({0.1f, 0.0f}).lineTo({0.36f, 0.16f})), 0.008f, hex(0x2b3a4c));
  seam(c,
       Path()
           .moveTo({-0.05f, 0.05f})
           .lineTo({0.05f, 0.05f})
           .moveTo({-0.06f, 0.22f})
           .lineTo({0.06f, 0.22f}),
       0.007f, hex(0x22303f));
  // The dark nozzle goes on after the airframe because it sits on the hull's tail end, at y = 0.39
  // to 0.42.
  c.fill(Path().rect({-0.04f, 0.39f, 0.08f, 0.03f}), hex(0x30343c));
  roundel(c, {0.25f, 0.12f}, 0.035f, hex(0x2853a0), red);
  roundel(c, {-0.25f, 0.12f}, 0.035f, hex(0x2853a0), red);
  canopy(c, {0, -0.24f}, {0.036f, 0.085f});
  // Lamps are placed one by one, not mirrored, since the colours differ: green on the right wing
  // tip and red on the left, as on real aircraft.
  lamp(c, {0.455f, 0.2f}, 0.012f, hex(0x40ff70));
  lamp(c, {-0.455f, 0.2f}, 0.012f, hex(0xff4040));
}

// ---- Model B: delta wing, white and red ----
void modelB(Canvas& c) {
  const Color white = hex(0xe9edf3), red = hex(0xe0393e), navy = hex(0x1f2d5c);
  exhaust(c, {0, 0.39f}, 0.08f, 0.14f);
  Part wings{mirrored(poly({{0.04f, -0.24f}, {0.43f, 0.27f}, {0.43f, 0.33f}, {0.04f, 0.33f}})),
             sheen({0, -0.1f}, {0, 0.34f}, hex(0xdde3ea))};
  Part canards{mirrored(poly({{0.05f, -0.31f}, {0.15f, -0.23f}, {0.15f, -0.19f}, {0.05f, -0.22f}})),
               sheen({0, -0.3f}, {0, -0.19f}, white)};
  Part hull{symmetricShape({{0, -0.48f},
                            {0.028f, -0.39f},
                            {0.052f, -0.22f},
                            {0.064f, 0.08f},
                            {0.06f, 0.36f},
                            {0.042f, 0.4f},
                            {0, 0.4f}}),
            cylinder(-0.064f, 0.064f, white)};
  airframe(c, {&wings, &canards, &hull});
  // A red leading-edge chevron and navy tips.
  band(c, wings.path,
       mirrored(poly({{0.04f, -0.24f}, {0.43f, 0.27f}, {0.43f, 0.31f}, {0.04f, -0.17f}})), red);
  // Order matters here: the red chevron above runs out to x = 0.43, and the navy tip from x = 0.34
  // is painted over its end.
  band(c, wings.path, mirrored(poly({{0.34f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.4f}, {0.34f, 0.4f}})),
       navy);
  band(c, hull.path, Path().rect({-0.1f, 0.05f, 0.2f, 0.05f}), red);
  band(c, canards.path,
       mirrored(poly({{0.11f, -0.3f}, {0.2f, -0.3f}, {0.2f, -0.1f}, {0.11f, -0.1f}})), navy);
  seam(c, mirrored(Path().moveTo({0.12f, 0.33f}).lineTo({0.12f, 0.2f}).lineTo({0.3f, 0.2f})),
       0.007f, hex(0x5a6678));
  c.fill(Path().rect({-0.042f, 0.37f, 0.084f, 0.03f}), hex(0x2c2f36));
  canopy(c, {0, -0.25f}, {0.032f, 0.08f});
  lamp(c, {0.42f, 0.31f}, 0.012f, hex(0x40ff70));
  lamp(c, {-0.42f, 0.31f}, 0.012f, hex(0xff4040));
}

// ---- Model C: twin boom with propellers, olive and yellow ----
void modelC(Canvas& c) {
  const Color olive = hex(0x6f8440), yellow = hex(0xf2c23a);
  // The halves start at x = 0 and meet on the centre line, where the pod covers the joint.
  Part wings{mirrored(poly(
                 {{0.0f, -0.1f}, {0.46f, -0.07f}, {0.48f, 0.0f}, {0.46f, 0.04f}, {0.0f, 0.06f}})),
             sheen({0, -0.1f}, {0, 0.06f}, tint(olive, 0.1f))};
  Part stab{poly({{-0.25f, 0.3f}, {0.25f, 0.3f}, {0.26f, 0.36f}, {-0.26f, 0.36f}}),
            sheen({0, 0.3f}, {0, 0.36f}, olive)};
  Path boomR = smooth({{0.2f, -0.3f},
                       {0.235f, -0.24f},
                       {0.24f, 0.1f},
                       {0.225f, 0.38f},
                       {0.2f, 0.42f},
                       {0.175f, 0.38f},
                       {0.16f, 0.1f},
                       {0.165f, -0.24f}});
  Part booms{mirrored(boomR), Paint::shader([olive](Vec2 p) {
               // Taking the absolute x lets one formula serve both booms; u is 0 on a boom's
               // centre line, which lies 0.2 from the middle, and about 0.89 at its widest edge.
               float u = std::fabs(std::fabs(p.x) - 0.2f) / 0.045f;
               // The product is negative left of the centre line on either boom: x = 0.18 gives
               // 0.18 * -0.02 and x = -0.22 gives -0.22 * 0.02. Those points get 1.15 and the ones
               // to the right 0.8, so both booms are lit from the left.
               float side = p.x * (std::fabs(p.x) - 0.2f) < 0 ? 1.15f : 0.8f;  // inner faces lit
               return shade(tint(olive, 0.25f * (1 - u)), (1 - 0.4f * u * u) * side);
             })};
  Part pod{
      symmetricShape({{0, -0.34f}, {0.045f, -0.3f}, {0.07f, -0.15f}, {0.065f, 0.07f}, {0, 0.16f}}),
      cylinder(-0.07f, 0.07f, olive)};
  airframe(c, {&wings, &stab, &booms, &pod});
  band(c, wings.path, mirrored(poly({{0.38f, -0.2f}, {0.5f, -0.2f}, {0.5f, 0.1f}, {0.38f, 0.1f}})),
       yellow);
  band(c, booms.path, Path().rect({-0.5f, 0.22f, 1, 0.035f}), yellow);
  band(c, pod.path, Path().rect({-0.1f, -0.4f, 0.2f, 0.08f}), yellow);
  roundel(c, {0.33f, -0.02f}, 0.03f, hex(0x243c7a), Color::white());
  roundel(c, {-0.33f, -0.02f}, 0.03f, hex(0x243c7a), Color::white());
  seam(c, mirrored(Path().moveTo({0.2f, -0.2f}).lineTo({0.2f, 0.36f})), 0.006f, hex(0x2d361a),
       0.5f);
  canopy(c, {0, -0.17f}, {0.04f, 0.09f});
  exhaust(c, {0.2f, 0.42f}, 0.03f, 0.05f);
  exhaust(c, {-0.2f, 0.42f}, 0.03f, 0.05f);
  // Propellers come last because their translucent discs lie over the boom noses. With the hub at
  // 0.2 and a radius of 0.13, the disc's inner edge is at x = 0.07, clear of the narrow pod nose.
  propeller(c, {0.2f, -0.31f}, 0.13f, hex(0xd23a2e));
  propeller(c, {-0.2f, -0.31f}, 0.13f, hex(0xd23a2e));
}

// ---- Model D: forward-swept wings, dark violet and magenta ----
void modelD(Canvas& c) {
  const Color violet = hex(0x4e3f78), magenta = hex(0xf0449e);
  exhaust(c, {0.035f, 0.39f}, 0.05f, 0.11f, hex(0xff6ad0));
  exhaust(c, {-0.035f, 0.39f}, 0.05f, 0.11f, hex(0xff6ad0));
  // The tip lies at a smaller y than the root, -0.08 against 0.06 on the leading edge, and as the
  // nose points to negative y that makes the forward sweep.
  Part wings{
      mirrored(
          poly({{0.07f, 0.06f}, {0.42f, -0.08f}, {0.47f, -0.03f}, {0.44f, 0.01f}, {0.08f, 0.27f}})),
      sheen({0.3f, -0.1f}, {0.2f, 0.25f}, tint(violet, 0.12f))};
  Part canards{mirrored(poly({{0.05f, -0.27f}, {0.18f, -0.2f}, {0.18f, -0.16f}, {0.05f, -0.17f}})),
               sheen({0, -0.27f}, {0, -0.16f}, violet)};
  Part fins{mirrored(poly(
                {{0.06f, 0.24f}, {0.1f, 0.24f}, {0.16f, 0.38f}, {0.12f, 0.4f}, {0.06f, 0.34f}})),
            sheen({0, 0.24f}, {0, 0.4f}, shade(violet, 0.8f))};
  Part hull{symmetricShape({{0, -0.48f},
                            {0.04f, -0.37f},
                            {0.07f, -0.16f},
                            {0.082f, 0.18f},
                            {0.07f, 0.37f},
                            {0, 0.39f}}),
            cylinder(-0.082f, 0.082f, violet)};
  airframe(c, {&wings, &canards, &fins, &hull});
  // The stripe's upper edge runs 0.03 ahead of the leading edge and is trimmed by the wing; its
  // lower edge lies about 0.02 behind, which is the width that shows. If the wing moves, these
  // points have to move with it.
  band(c, wings.path,
       mirrored(poly({{0.07f, 0.03f}, {0.42f, -0.11f}, {0.44f, -0.07f}, {0.07f, 0.08f}})), magenta);
  // Starting at y = -0.12 in the middle and falling back to -0.02 at x = 0.1, the mirrored halves
  // form a chevron that points at the nose; the hull trims its ends.
  band(c, hull.path,
       mirrored(poly({{0.0f, -0.12f}, {0.1f, -0.02f}, {0.1f, 0.02f}, {0.0f, -0.08f}})), magenta);
  seam(c, mirrored(Path().moveTo({0.12f, 0.12f}).lineTo({0.36f, 0.0f})), 0.007f, hex(0x1d1530));
  c.fill(Path().rect({-0.07f, 0.36f, 0.14f, 0.03f}), hex(0x25222c));
  canopy(c, {0, -0.25f}, {0.037f, 0.09f}, hex(0xff8ad8));
  c.glow(mirrored(Path().circle({0.44f, -0.05f}, 0.012f)), magenta, 0.03f, 2);
}

// ---- Model E: four-engine heavy, desert tan with camouflage ----
void modelE(Canvas& c) {
  const Color tan = hex(0xc9a66b), brown = hex(0x7d5a34);
  // The engine centres 0.19 and 0.33 appear again in the pod outlines, the pod shader and the
  // intakes below, so a shift has to be made in all of them.
  for (float x : {0.19f, 0.33f}) {
    exhaust(c, {x, 0.07f}, 0.035f, 0.08f);
    exhaust(c, {-x, 0.07f}, 0.035f, 0.08f);
  }
  // Desert camouflage: soft-edged brown patches laid over the shaded metal.
  eng::kit::Noise camo(11);
  // [=] copies the noise and the colour into the shader, so the paint does not lean on this
  // function's locals. The signed x goes into the noise, so the pattern is not mirrored from wing
  // to wing.
  Paint patches = Paint::shader([=](Vec2 p) {
    float n = camo.fbm(p.x * 9 + 3, p.y * 9, 3);
    // Noise of 0.5 or less leaves the tan bare, and from about 0.557 the brown is at its full 0.8;
    // the narrow range between makes the soft edge.
    return withAlpha(brown, std::clamp((n - 0.5f) * 14, 0.0f, 0.8f));
  });
  Part wings{mirrored(poly({{0.06f, -0.13f}, {0.48f, -0.05f}, {0.49f, 0.03f}, {0.06f, 0.1f}})),
             sheen({0, -0.13f}, {0, 0.1f}, tan)};
  Part tail{mirrored(poly({{0.05f, 0.31f}, {0.21f, 0.36f}, {0.22f, 0.42f}, {0.05f, 0.43f}})),
            sheen({0, 0.31f}, {0, 0.43f}, tan)};
  Path podsR;
  for (float x : {0.19f, 0.33f})
    podsR.add(smooth({{x, -0.22f},
                      {x + 0.036f, -0.16f},
                      {x + 0.034f, 0.06f},
                      {x, 0.08f},
                      {x - 0.034f, 0.06f},
                      {x - 0.036f, -0.16f}}));
  Part pods{mirrored(podsR), Paint::shader([tan](Vec2 p) {
              // 0.26 is halfway between the two engine centres, so a point is shaded from the
              // nearer one. For x = -0.30 the centre is 0.33 and u = -0.03 / 0.036 = -0.83, close
              // to the pod's dark edge.
              float cx = std::fabs(p.x) < 0.26f ? 0.19f : 0.33f;
              float u = (std::fabs(p.x) - cx) / 0.036f;
              return shade(tint(tan, 0.3f * (1 - u * u)), 1 - 0.35f * u * u);
            })};
  Part hull{symmetricShape({{0, -0.46f},
                            {0.05f, -0.41f},
                            {0.075f, -0.27f},
                            {0.08f, 0.28f},
                            {0.05f, 0.42f},
                            {0, 0.44f}}),
            cylinder(-0.08f, 0.08f, tan)};
  airframe(c, {&wings, &tail, &pods, &hull});
  // Path(wings.path) makes a copy, so adding the tail does not alter the wing's outline. Coming
  // after the airframe, the fill also colours the parts of the pods that lie over the wing.
  c.fill(Path(wings.path).add(tail.path), patches);
  within(c, hull.path, [&] { c.fill(Path().rect({-0.1f, -0.34f, 0.2f, 0.8f}), patches); });
  seam(c,
       Path()
           .moveTo({-0.06f, -0.05f})
           .lineTo({0.06f, -0.05f})
           .moveTo({-0.07f, 0.15f})
           .lineTo({0.07f, 0.15f}),
       0.006f, hex(0x3b2a16));
  for (float x : {0.19f, 0.33f}) {
    c.fill(mirrored(Path().ellipse({x, -0.2f}, {0.022f, 0.012f})), hex(0x202226));
  }
  // A glazed nose of many panes, then the cockpit.
  c.fill(Path().ellipse({0, -0.39f}, {0.04f, 0.05f}),
         Paint::radial({-0.01f, -0.41f}, 0.06f, {{0.0f, hex(0xbfefff)}, {1.0f, ink::glassDark}}));
  seam(c,
       Path()
           .moveTo({0, -0.44f})
           .lineTo({0, -0.34f})
           .moveTo({-0.04f, -0.39f})
           .lineTo({0.04f, -0.39f}),
       0.005f, hex(0x40454e), 0.8f);
  canopy(c, {0, -0.27f}, {0.045f, 0.05f});
  c.fill(Path().circle({0, 0.1f}, 0.03f), hex(0x2b2d33));
  c.fill(Path().circle({0, 0.1f}, 0.018f), hex(0x555a64));
  roundel(c, {0.38f, 0.02f}, 0.03f, hex(0x3a5a2a), Color::white());
  roundel(c, {-0.38f, 0.02f}, 0.03f, hex(0x3a5a2a), Color::white());
}

// ---- Model F: canard fighter, orange and black ----
void modelF(Canvas& c) {
  const Color orange = hex(0xf28a24), black = hex(0x26262c);
  exhaust(c, {0.04f, 0.41f}, 0.055f, 0.12f);
  exhaust(c, {-0.04f, 0.41f}, 0.055f, 0.12f);
  Part wings{mirrored(poly(
                 {{0.06f, -0.06f}, {0.28f, 0.12f}, {0.44f, 0.16f}, {0.45f, 0.25f}, {0.06f, 0.3f}})),
             sheen({0, -0.05f}, {0, 0.3f}, orange)};
  Part canards{mirrored(poly({{0.05f, -0.3f}, {0.21f, -0.2f}, {0.21f, -0.15f}, {0.05f, -0.17f}})),
               sheen({0, -0.3f}, {0, -0.15f}, orange)};
  Part hull{symmetricShape({{0, -0.49f},
                            {0.03f, -0.41f},
                            {0.058f, -0.26f},
                            {0.085f, 0.0f},
                            {0.09f, 0.32f},
                            {0.075f, 0.41f},
                            {0, 0.41f}}),
            cylinder(-0.09f, 0.09f, hex(0x3a3a42))};
  airframe(c, {&wings, &canards, &hull});
  band(c, wings.path,
       mirrored(poly({{0.22f, 0.05f}, {0.3f, 0.05f}, {0.3f, 0.35f}, {0.22f, 0.35f}})), black);
  band(c, wings.path, mirrored(poly({{0.40f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.35f}, {0.4f, 0.35f}})),
       hex(0xfff0d0));
  band(c, canards.path,
       mirrored(poly({{0.15f, -0.35f}, {0.25f, -0.35f}, {0.25f, -0.1f}, {0.15f, -0.1f}})), black);
  // A tiger stripe down the spine.
  band(c, hull.path, mirrored(poly({{0.0f, 0.0f}, {0.1f, 0.04f}, {0.1f, 0.08f}, {0.0f, 0.05f}})),
       orange);
  band(c, hull.path, mirrored(poly({{0.0f, 0.12f}, {0.1f, 0.16f}, {0.1f, 0.2f}, {0.0f, 0.17f}})),
       orange);
  band(c, hull.path, Path().rect({-0.1f, -0.5f, 0.2f, 0.09f}), orange);
  c.fill(Path().rect({-0.005f, 0.2f, 0.01f, 0.2f}), hex(0x15151a));  // the fin, edge on
  // The missiles go on over the finished wing tips; with a length of 0.17 their fins reach 0.45 +
  // 0.04 = 0.49, just inside the square.
  missile(c, {0.45f, 0.17f}, 0.17f, hex(0xe6e6e6));
  missile(c, {-0.45f, 0.17f}, 0.17f, hex(0xe6e6e6));
  canopy(c, {0, -0.25f}, {0.034f, 0.085f}, hex(0xffd27a));
}

// ---- Model G: flying wing, graphite with cyan light lines ----
void modelG(Canvas& c) {
  const Color graphite = hex(0x3d444f), cyan = hex(0x39e6ff);
  // The last point lies at x = -0.001, a hair past the centre line, so the mirrored halves overlap
  // and no thin gap shows down the middle.
  Path wingR = poly({{0.0f, -0.32f},
                     {0.49f, 0.11f},
                     {0.47f, 0.17f},
                     {0.36f, 0.2f},
                     {0.26f, 0.12f},
                     {0.15f, 0.22f},
                     {0.06f, 0.15f},
                     {0.0f, 0.21f},
                     {-0.001f, -0.32f}});
  Part wing{mirrored(wingR),
            Paint::linear(
                {0, -0.3f}, {0, 0.22f},
                {{0.0f, tint(graphite, 0.3f)}, {0.5f, graphite}, {1.0f, shade(graphite, 0.6f)}})};
  Part spine{
      symmetricShape({{0, -0.36f}, {0.06f, -0.25f}, {0.1f, -0.05f}, {0.08f, 0.1f}, {0, 0.17f}}),
      cylinder(-0.1f, 0.1f, tint(graphite, 0.05f))};
  airframe(c, {&wing, &spine});
  // Light lines along the leading edges.
  Path lead = mirrored(Path().moveTo({0.05f, -0.25f}).lineTo({0.45f, 0.1f}));
  // The wide, faint line is clipped to the wing so that its outer half does not spill past the
  // edge. The restore has to come before the glow below, or the clip would cut that as well.
  c.save();
  c.clip(wing.path);
  c.stroke(lead, {0.02f}, withAlpha(cyan, 0.5f));
  c.restore();
  // A glow works on a filled shape, so the line is given as a closed sliver 0.01 deep instead of
  // an open path.
  c.glow(mirrored(Path()
                      .moveTo({0.06f, -0.24f})
                      .lineTo({0.44f, 0.1f})
                      .lineTo({0.441f, 0.11f})
                      .lineTo({0.061f, -0.23f})
                      .close()),
         cyan, 0.02f, 1.5f);
  c.stroke(lead, {0.008f}, tint(cyan, 0.5f));
  seam(c, mirrored(Path().moveTo({0.12f, -0.1f}).lineTo({0.3f, 0.05f}).lineTo({0.3f, 0.14f})),
       0.006f, hex(0x151a20), 0.7f);
  // Engine exhausts buried in slots on top, glowing.
  for (float x : {0.1f, 0.18f}) {
    // x is the slot's centre: 0.1 gives a slot from 0.075 to 0.125, and mirrored adds its twin on
    // the other side.
    Path slot = mirrored(Path().roundRect({x - 0.025f, 0.06f, 0.05f, 0.02f}, 0.01f));
    c.glow(slot, cyan, 0.05f, 1.2f);
    c.fill(slot, tint(cyan, 0.6f));
  }
  canopy(c, {0, -0.2f}, {0.05f, 0.04f}, cyan);
  c.fill(mirrored(Path().circle({0.47f, 0.14f}, 0.01f)), tint(cyan, 0.5f));
}

// ---- Model H: propeller fighter, red with a cream nose ----
void modelH(Canvas& c) {
  const Color red = hex(0xc8302c), cream = hex(0xf3d67a);
  Part wings{mirrored(smooth({{0.05f, -0.17f},
                              {0.24f, -0.165f},
                              {0.4f, -0.13f},
                              {0.47f, -0.07f},
                              {0.44f, -0.01f},
                              {0.26f, 0.04f},
                              {0.05f, 0.06f}})),
             sheen({0, -0.17f}, {0, 0.06f}, red)};
  Part tail{mirrored(smooth({{0.03f, 0.28f},
                             {0.12f, 0.28f},
                             {0.17f, 0.31f},
                             {0.16f, 0.35f},
                             {0.1f, 0.37f},
                             {0.03f, 0.37f}})),
            sheen({0, 0.28f}, {0, 0.37f}, red)};
  Part hull{symmetricShape({{0, -0.4f},
                            {0.055f, -0.36f},
                            {0.075f, -0.22f},
                            {0.072f, 0.05f},
                            {0.045f, 0.3f},
                            {0.022f, 0.41f},
                            {0, 0.42f}}),
            cylinder(-0.075f, 0.075f, red)};
  airframe(c, {&wings, &tail, &hull});
  band(c, hull.path, Path().rect({-0.1f, -0.45f, 0.2f, 0.12f}), cream);
  band(c, wings.path,
       mirrored(poly({{0.34f, -0.3f}, {0.39f, -0.3f}, {0.39f, 0.1f}, {0.34f, 0.1f}})), cream);
  band(c, hull.path, Path().rect({-0.1f, 0.18f, 0.2f, 0.03f}), cream);
  // Exhaust stacks along the nose.
  for (int i = 0; i < 3; ++i) {
    // The stacks step back from the nose at y = -0.3, -0.27 and -0.24; running from x = 0.058 to
    // 0.076 they straddle the hull's edge, with the glow near their outer end.
    float y = -0.3f + i * 0.03f;
    c.fill(mirrored(Path().roundRect({0.058f, y, 0.018f, 0.016f}, 0.006f)), hex(0x2e2e2e));
    c.glow(mirrored(Path().circle({0.072f, y + 0.01f}, 0.006f)), hex(0xff9a30), 0.02f, 1.2f);
  }
  seam(c, mirrored(Path().moveTo({0.1f, -0.14f}).lineTo({0.38f, -0.1f})), 0.006f, hex(0x4a0e0c));
  dots(c, {0.15f, -0.05f}, {0.35f, -0.06f}, 4, 0.005f, withAlpha(hex(0x4a0e0c), 0.6f));
  dots(c, {-0.15f, -0.05f}, {-0.35f, -0.06f}, 4, 0.005f, withAlpha(hex(0x4a0e0c), 0.6f));
  // Wing guns.
  c.fill(mirrored(Path().rect({0.2f, -0.22f, 0.012f, 0.06f})), hex(0x26262a));
  canopy(c, {0, -0.05f}, {0.04f, 0.075f});
  // Last of all, so that the translucent disc lies over the nose.
  propeller(c, {0, -0.41f}, 0.17f, cream);
}

// ---- Model I: arrowhead starfighter, teal with energy veins ----
void modelI(Canvas& c) {
  const Color teal = hex(0x1f9f98), white = hex(0xe8f4f4), energy = hex(0x6affea);
  // Three flames, behind the two pods and the spine; they go first so that the ends of those
  // parts, at y = 0.32 and 0.35, cover their roots.
  exhaust(c, {0.2f, 0.31f}, 0.05f, 0.1f, hex(0x6ad8ff));
  exhaust(c, {-0.2f, 0.31f}, 0.05f, 0.1f, hex(0x6ad8ff));
  exhaust(c, {0, 0.34f}, 0.06f, 0.12f, hex(0x6ad8ff));
  // The wing is a single outline through the middle, listed down its right side from nose to tail.
  Part wing{symmetricShape({{0, -0.48f},
                            {0.09f, -0.18f},
                            {0.46f, 0.2f},
                            {0.44f, 0.28f},
                            {0.28f, 0.24f},
                            {0.12f, 0.33f},
                            {0, 0.3f}},
                           false),
            sheen({-0.2f, -0.3f}, {0.2f, 0.3f}, teal)};
  Path podR = smooth({{0.2f, 0.02f},
                      {0.235f, 0.08f},
                      {0.235f, 0.29f},
                      {0.2f, 0.32f},
                      {0.165f, 0.29f},
                      {0.165f, 0.08f}});
  Part pods{mirrored(podR), Paint::linear({0, 0.02f}, {0, 0.32f}, white, hex(0x9fb4b8))};
  Part spine{
      symmetricShape({{0, -0.4f}, {0.04f, -0.2f}, {0.07f, 0.1f}, {0.05f, 0.34f}, {0, 0.35f}}),
      cylinder(-0.07f, 0.07f, white)};
  airframe(c, {&wing, &pods, &spine});
  Path veins = mirrored(Path().moveTo({0.08f, -0.08f}).lineTo({0.2f, 0.02f}).lineTo({0.4f, 0.2f}));
  c.stroke(veins, {0.018f}, withAlpha(energy, 0.35f));
  c.stroke(veins, {0.007f}, tint(energy, 0.4f));
  c.glowStroke(veins, {0.01f}, energy, 0.03f, 1.2f);
  // Painted after the veins, so it lies over their outer ends: they run to (0.4, 0.2) and this
  // panel begins at x = 0.3, y = 0.1.
  band(c, wing.path, mirrored(poly({{0.3f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.3f}, {0.3f, 0.3f}})),
       shade(teal, 0.55f));
  seam(c, Path().moveTo({0, -0.2f}).lineTo({0, 0.3f}), 0.006f, hex(0x5a6a70));
  canopy(c, {0, -0.13f}, {0.035f, 0.1f}, energy);
  lamp(c, {0.44f, 0.25f}, 0.012f, energy);
  lamp(c, {-0.44f, 0.25f}, 0.012f, energy);
}

// ---- Model J: golden gunship with twin nacelles ----
void modelJ(Canvas& c) {
  const Color gold = hex(0xe2b23c), black = hex(0x23232a), blue = hex(0x5ab4ff);
  exhaust(c, {0.17f, 0.41f}, 0.06f, 0.1f, blue);
  exhaust(c, {-0.17f, 0.41f}, 0.06f, 0.1f, blue);
  Part wings{mirrored(poly({{0.1f, -0.06f}, {0.47f, 0.1f}, {0.48f, 0.2f}, {0.1f, 0.22f}})),
             sheen({0, -0.06f}, {0, 0.22f}, gold, 1.2f)};
  Part fore{mirrored(poly({{0.08f, -0.28f}, {0.27f, -0.2f}, {0.27f, -0.15f}, {0.08f, -0.14f}})),
            sheen({0, -0.28f}, {0, -0.14f}, gold, 1.2f)};
  Path nacR = smooth({{0.17f, -0.18f},
                      {0.205f, -0.12f},
                      {0.21f, 0.3f},
                      {0.195f, 0.41f},
                      {0.145f, 0.41f},
                      {0.13f, 0.3f},
                      {0.135f, -0.12f}});
  Part nacelles{mirrored(nacR), Paint::shader([black](Vec2 p) {
                  // The absolute x folds both nacelles onto one centre line at 0.17. u is squared
                  // below, so both sides of that line shade alike, lightest in the middle and
                  // darkest at the edges, where u is close to 1 or -1.
                  float u = (std::fabs(p.x) - 0.17f) / 0.04f;
                  return shade(tint(black, 0.35f * (1 - u * u)), 1 - 0.3f * u * u);
                })};
  Part hull{symmetricShape({{0, -0.47f},
                            {0.06f, -0.4f},
                            {0.1f, -0.22f},
                            {0.11f, 0.18f},
                            {0.085f, 0.38f},
                            {0, 0.42f}}),
            cylinder(-0.11f, 0.11f, gold, 1.2f)};
  airframe(c, {&wings, &fore, &nacelles, &hull});
  band(c, wings.path, mirrored(poly({{0.1f, 0.16f}, {0.5f, 0.16f}, {0.5f, 0.3f}, {0.1f, 0.3f}})),
       black);
  band(c, hull.path, mirrored(poly({{0.0f, 0.05f}, {0.12f, 0.1f}, {0.12f, 0.14f}, {0.0f, 0.09f}})),
       black);
  band(c, hull.path, mirrored(poly({{0.0f, 0.17f}, {0.12f, 0.22f}, {0.12f, 0.26f}, {0.0f, 0.21f}})),
       black);
  // Gun barrels at the wing tips and on the nacelles.
  for (float x : {0.46f, 0.17f}) {
    // The inner pair is moved 0.2 forward: at x = 0.17 a barrel runs from y = -0.24 to -0.10 and
    // shows 0.06 ahead of the nacelle's nose at -0.18; at x = 0.46 it runs from -0.04 to 0.10.
    Path barrel = mirrored(
        Path().roundRect({x - 0.01f, -0.04f - (x < 0.3f ? 0.2f : 0), 0.02f, 0.14f}, 0.006f));
    outlineUnder(c, barrel, 0.016f);
    c.fill(barrel, cylinder(-0.5f, 0.5f, hex(0x8a8f99)));
  }
  c.fill(mirrored(Path().circle({0.17f, 0.41f}, 0.03f)), hex(0x101014));
  c.fill(mirrored(Path().circle({0.17f, 0.41f}, 0.018f)), tint(blue, 0.5f));
  canopy(c, {0, -0.25f}, {0.045f, 0.1f}, hex(0x9fe6ff));
  c.fill(Path().star({0, 0.28f}, 5, 0.04f, 0.017f), black);
}

}  // namespace

// Checks the model number, then calls the drawing function at that place in the table on a fresh
// canvas; nothing is cached, so a call redraws the plane. The table's order ties a number to a
// model, so inserting or swapping entries renumbers planes. More entries than kPlaneModels fail to
// compile, while fewer leave null pointers at the end that would be called.
Picture plane(int model) {
  static void (*const models[kPlaneModels])(Canvas&) = {modelA, modelB, modelC, modelD, modelE,
                                                        modelF, modelG, modelH, modelI, modelJ};
  int m = checkedIndex("Plane model", model, 0, kPlaneModels - 1);
  Canvas c = unitCanvas(kSize, kSize, kPpu);
  models[m](c);
  return finish(c, kPpu);
}

}  // namespace art
