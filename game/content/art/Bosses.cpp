// Bosses and sub-bosses: big, busy machines facing down the screen toward the player, each with
// its own shape and colours. Nose down (+y), engines up.
#include <cmath>
#include <vector>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::kPi;
using eng::kit::mix;
using eng::kit::Noise;
using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

// One scale for every picture in the file. boss() and subBoss() each pass it twice, to unitCanvas
// when the canvas is made and to finish at the end, and the two uses must agree. The painters work
// only in drawing units, so sizes and stroke widths below are fractions of a unit.
constexpr float kPpu = 110;

// An exhaust blowing up the picture (the boss flies down, its engines face up).
void exhaustUp(Canvas& c, Vec2 at, float width, float length, Color hot = ink::flameHot) {
  // The save and restore pair keeps the half turn from leaking into whatever the caller draws
  // next.
  c.save();
  c.translate(at.x, at.y);
  // The turn happens after the move, so the flame pivots about `at` itself and drawing it at the
  // local origin puts its root exactly there.
  c.rotate(kPi);
  exhaust(c, {0, 0}, width, length, hot);
  c.restore();
}

// A gun turret: a domed base with barrels pointing along `angle` (0 = down the picture).
void turret(Canvas& c, Vec2 at, float r, Color metal, int barrels = 2, float angle = 0) {
  c.save();
  c.translate(at.x, at.y);
  c.rotate(angle);
  Path guns;
  // Barrel length is measured from the turret's centre, not from its rim. With r = 0.1 the barrels
  // are 0.19 long and 0.09 of that shows beyond the dome.
  float bw = r * 0.26f, len = r * 1.9f;
  for (int i = 0; i < barrels; ++i) {
    // Spreads the barrels evenly about the centre line. Two barrels sit at -0.275r and +0.275r;
    // three sit at -0.55r, 0 and +0.55r.
    float x = (barrels == 1) ? 0 : (i - (barrels - 1) / 2.0f) * r * 0.55f;
    guns.roundRect({x - bw / 2, 0, bw, len}, bw * 0.3f);
  }
  outlineUnder(c, guns, r * 0.22f);
  // The gradient runs across the whole turret, -r to r, so the barrels are shaded as one group
  // rather than each getting its own highlight.
  c.fill(guns, cylinder(-r, r, hex(0x5c6370)));
  for (int i = 0; i < barrels; ++i) {
    // Must stay the same formula as in the loop above, or the dark bands slide off their barrels.
    float x = (barrels == 1) ? 0 : (i - (barrels - 1) / 2.0f) * r * 0.55f;
    // The band covers len - 0.3r to len - 0.12r, which leaves a short piece of plain metal at the
    // tip.
    c.fill(Path().rect({x - bw / 2, len - r * 0.3f, bw, r * 0.18f}), hex(0x2a2e36));
  }
  // The rotation ends before the dome is drawn. The dome's highlight therefore stays at the upper
  // left whatever way the guns point, and the dome hides the barrel roots that start at its
  // centre.
  c.restore();
  Path base = Path().circle(at, r);
  outlineUnder(c, base, r * 0.22f);
  c.fill(base,
         Paint::radial(at, r, at + Vec2{-r * 0.35f, -r * 0.4f},
                       {{0.0f, tint(metal, 0.45f)}, {0.6f, metal}, {1.0f, shade(metal, 0.5f)}}));
  c.stroke(Path().circle(at, r * 0.62f), {r * 0.08f}, withAlpha(shade(metal, 0.4f), 0.7f));
  c.fill(Path().circle(at + Vec2{-r * 0.3f, -r * 0.32f}, r * 0.16f),
         withAlpha(Color::white(), 0.5f));
}

// A glowing energy core set in a metal ring.
void energyCore(Canvas& c, Vec2 at, float r, Color color, Color ring = hex(0x4a505c)) {
  // The glow comes first because its shape, 1.1r, is smaller than the ring at 1.25r painted over
  // it. Only the light that spills past the ring stays visible.
  c.glow(Path().circle(at, r * 1.1f), color, r * 1.3f, 1.1f);
  Path rim = Path().circle(at, r * 1.25f);
  outlineUnder(c, rim, r * 0.2f);
  c.fill(rim, Paint::radial(at, r * 1.25f, at + Vec2{-r * 0.4f, -r * 0.5f},
                            {{0.0f, tint(ring, 0.5f)}, {0.7f, ring}, {1.0f, shade(ring, 0.5f)}}));
  // The core has radius r inside a ring of 1.25r, so 0.25r of metal shows all round. Callers
  // should allow for that larger size, plus the outline, when placing a core.
  c.fill(Path().circle(at, r), Paint::radial(at, r, at + Vec2{-r * 0.25f, -r * 0.3f},
                                             {{0.0f, Color::white()},
                                              {0.25f, tint(color, 0.55f)},
                                              {0.7f, color},
                                              {1.0f, shade(color, 0.45f)}}));
  c.fill(Path().ellipse(at + Vec2{-r * 0.3f, -r * 0.38f}, {r * 0.28f, r * 0.16f}),
         withAlpha(Color::white(), 0.65f));
}

// Diagonal warning stripes inside a shape.
void hazard(Canvas& c, const Path& area, Color a, Color b, float width) {
  // The stripes are laid out over the bounding box, so an area made of two mirrored pads gets one
  // continuous pattern with the same slant on both sides, not a mirrored one.
  Rect r = area.bounds();
  within(c, area, [&] {
    c.fill(area, a);
    Path stripes;
    // Each stripe leans right by the full height of the box, a 45 degree slant, so the first must
    // start one height to the left to fill the lower left corner. For a box from x = -0.9 with
    // height 0.1, the start is -1.0. The step of two widths makes stripes and gaps equal. A width
    // of zero would never advance x, so it must be positive.
    for (float x = r.x - r.h; x < r.x + r.w; x += width * 2)
      stripes.polygon(
          {{x, r.y}, {x + width, r.y}, {x + width + r.h, r.y + r.h}, {x + r.h, r.y + r.h}});
    c.fill(stripes, b);
  });
}

// Subtle weathering: darker blotches over a surface.
void grime(Canvas& c, const Path& area, uint32_t seed, float amount, float scale = 6) {
  Noise n(seed);
  within(c, area, [&] {
    // The shader lambda captures by value, so it carries its own copies of the noise, scale and
    // amount and does not depend on this function's locals.
    c.fill(area, Paint::shader([=](Vec2 p) {
             // The scale multiplies the position, so a larger value gives smaller, denser
             // blotches.
             float v = n.fbm(p.x * scale, p.y * scale, 2);
             // Noise at or below 0.45 leaves the surface untouched, and the rest darkens in
             // proportion. With amount 0.5, noise of 0.75 gives an alpha of 0.3 * 0.5 = 0.15.
             return Color(0.05f, 0.04f, 0.03f, std::max(0.0f, v - 0.45f) * amount);
           }));
  });
}

// A pointed gun barrel along +y from `at`.
void cannon(Canvas& c, Vec2 at, float width, float length, Color metal = hex(0x6a707c)) {
  Path b;
  b.roundRect({at.x - width / 2, at.y, width, length}, width * 0.25f);
  Path muzzle;
  // The muzzle is 1.3 barrel widths across and ends exactly at at.y + length, so `length` is the
  // full reach of the gun including the muzzle.
  muzzle.roundRect({at.x - width * 0.65f, at.y + length - width * 0.7f, width * 1.3f, width * 0.7f},
                   width * 0.2f);
  // Both outlines go down before either fill. Outlining the muzzle after filling the barrel would
  // draw a dark line across the joint.
  outlineUnder(c, b, width * 0.35f);
  outlineUnder(c, muzzle, width * 0.35f);
  c.fill(b, cylinder(at.x - width / 2, at.x + width / 2, metal));
  c.fill(muzzle, cylinder(at.x - width * 0.65f, at.x + width * 0.65f, shade(metal, 0.8f)));
}

// ---- 1: twin-hull gunship, steel and red ----
void boss1(Canvas& c) {
  const Color steel = hex(0x7f8a98), red = hex(0xe23b2f);
  // Exhausts are painted before the airframe. Their roots at y = -0.68 lie inside the hulls, which
  // start at -0.72, so the hulls cover the flat ends of the flames.
  for (float x : {0.8f, -0.8f}) exhaustUp(c, {x, -0.68f}, 0.16f, 0.14f);
  // Only the right half of the outline is listed, starting and ending on x = 0; symmetricShape
  // supplies the left. The other symmetric parts follow the same pattern.
  Part block{symmetricShape({{0, -0.5f},
                             {0.45f, -0.42f},
                             {0.72f, -0.18f},
                             {0.72f, 0.22f},
                             {0.42f, 0.42f},
                             {0, 0.52f}},
                            false),
             sheen({0, -0.5f}, {0, 0.5f}, shade(steel, 0.85f))};
  Path hullR = smooth({{0.8f, -0.72f},
                       {0.93f, -0.62f},
                       {0.95f, 0.3f},
                       {0.88f, 0.6f},
                       {0.8f, 0.76f},
                       {0.72f, 0.6f},
                       {0.65f, 0.3f},
                       {0.67f, -0.62f}});
  Part hulls{mirrored(hullR), Paint::shader([steel](Vec2 p) {
               // Position across one hull: -1 at the inner edge (0.65), 0 on its axis (0.8) and 1
               // at the outer edge (0.95). Taking the absolute x lets one formula serve both
               // hulls. The numbers repeat the hull outline above, so they must move with it.
               float u = (std::fabs(p.x) - 0.8f) / 0.15f;
               // The highlight peaks at u = -0.3, or |x| = 0.755, and fades out two thirds of a
               // unit of u to either side. The darkening grows with u squared, so at the outer
               // edge there is no highlight left and the shade is 1 - 0.35 = 0.65.
               return shade(tint(steel, 0.3f * std::max(0.0f, 1 - std::fabs(u + 0.3f) * 1.5f)),
                            1 - 0.35f * u * u);
             })};
  Part deck{symmetricShape({{0, -0.36f}, {0.3f, -0.3f}, {0.42f, -0.05f}, {0.3f, 0.3f}, {0, 0.36f}}),
            sheen({-0.3f, -0.3f}, {0.3f, 0.3f}, steel)};
  airframe(c, {&block, &hulls, &deck}, 0.04f);
  // The path is copied first because add changes the path it is called on, and block.path should
  // stay as it is. The deck lies inside the block's outline, so it is weathered too although it is
  // not named here.
  grime(c, Path(block.path).add(hulls.path), 3, 0.5f);
  hazard(c, mirrored(Path().roundRect({0.7f, 0.42f, 0.2f, 0.1f}, 0.02f)), hex(0xf2c230),
         hex(0x22242a), 0.04f);
  seam(c, mirrored(Path().moveTo({0.8f, -0.55f}).lineTo({0.8f, 0.35f})), 0.01f, hex(0x2a2f38));
  for (float y : {-0.4f, -0.1f, 0.2f})
    seam(c, mirrored(Path().moveTo({0.67f, y}).lineTo({0.93f, y})), 0.008f, hex(0x2a2f38));
  dots(c, {0.5f, -0.38f}, {0.68f, -0.2f}, 4, 0.012f, withAlpha(hex(0x2a2f38), 0.7f));
  dots(c, {-0.5f, -0.38f}, {-0.68f, -0.2f}, 4, 0.012f, withAlpha(hex(0x2a2f38), 0.7f));
  // The guns start inside the hull and reach y = 0.55 + 0.3 = 0.85, which leaves 0.09 showing
  // beyond the hull tips at 0.76.
  for (float x : {0.8f, -0.8f}) cannon(c, {x, 0.55f}, 0.07f, 0.3f);
  for (float x : {0.45f, -0.45f}) {
    // The angle changes sign with the side so that the pair mirrors. A turret is drawn in place
    // and not through mirrored(), which works on paths only here.
    turret(c, {x, -0.22f}, 0.09f, steel, 2, x > 0 ? -0.25f : 0.25f);
    turret(c, {x * 0.9f, 0.28f}, 0.08f, steel, 2);
  }
  energyCore(c, {0, 0.0f}, 0.15f, red);
  c.fill(mirrored(poly({{0.05f, 0.3f}, {0.2f, 0.24f}, {0.2f, 0.28f}, {0.05f, 0.36f}})), red);
  for (float x : {0.8f, -0.8f}) lamp(c, {x, -0.45f}, 0.025f, red);
}

// ---- 2: scarab crawler, orange shell with claws ----
void boss2(Canvas& c) {
  const Color orange = hex(0xe07a26), brown = hex(0x4a2c18), eye = hex(0x6dff6a);
  for (float x : {0.25f, -0.25f}) exhaustUp(c, {x, -0.62f}, 0.14f, 0.14f, hex(0xff7a30));
  // Legs first, under the shell: three per side, each a bent strut with a joint.
  Path legs;
  // The hips are at y = -0.35, -0.07 and 0.21. The extra i * 0.05 moves knees and feet further
  // down on each later pair, so the legs fan out: knees at -0.47, -0.14 and 0.19, feet at -0.20,
  // 0.13 and 0.46.
  for (int i = 0; i < 3; ++i) {
    float y = -0.35f + i * 0.28f;
    legs.add(mirrored(Path()
                          .moveTo({0.45f, y})
                          .lineTo({0.9f, y - 0.12f + i * 0.05f})
                          .lineTo({1.12f, y + 0.15f + i * 0.05f})));
  }
  // The same path is stroked twice. The wide dark stroke of 0.11 under the 0.07 metal one leaves
  // an outline of 0.02 on each side.
  c.stroke(legs, {0.11f}, ink::outline);
  c.stroke(legs, {0.07f}, Paint::linear({0, -0.5f}, {0, 0.5f}, hex(0x6a6e78), hex(0x3a3d44)));
  for (int i = 0; i < 3; ++i) {
    float y = -0.35f + i * 0.28f;
    // The knee position is worked out again from the leg formula above, so a change to the legs
    // has to be made in both loops or the joints come loose.
    turret(c, {0.9f, y - 0.12f + i * 0.05f}, 0.05f, hex(0x7a7f8a), 1, -0.6f);
    turret(c, {-0.9f, y - 0.12f + i * 0.05f}, 0.05f, hex(0x7a7f8a), 1, 0.6f);
  }
  Path clawR = smooth({{0.22f, 0.42f},
                       {0.5f, 0.44f},
                       {0.72f, 0.6f},
                       {0.7f, 0.86f},
                       {0.58f, 0.74f},
                       {0.52f, 0.62f},
                       {0.38f, 0.6f}});
  Part claws{mirrored(clawR), sheen({0, 0.4f}, {0, 0.86f}, shade(orange, 0.9f))};
  Part head{Path().ellipse({0, 0.45f}, {0.28f, 0.2f}),
            sheen({-0.2f, 0.3f}, {0.2f, 0.6f}, hex(0x5a3a22))};
  // The gradient radius, 0.66, is slightly more than the shell's half width of 0.62, so the rim
  // comes close to the darkest stop without quite reaching it.
  Part shell{
      Path().ellipse({0, -0.08f}, {0.62f, 0.56f}),
      Paint::radial({0, -0.08f}, 0.66f, {-0.2f, -0.3f},
                    {{0.0f, tint(orange, 0.45f)}, {0.55f, orange}, {1.0f, shade(orange, 0.5f)}})};
  airframe(c, {&claws, &head, &shell}, 0.04f);
  // The shell splits down the middle like a beetle's wing cases, spotted.
  c.stroke(Path().moveTo({0, -0.64f}).lineTo({0, 0.48f}), {0.035f}, brown);
  within(c, shell.path, [&] {
    c.fill(mirrored(Path()
                        .circle({0.3f, -0.3f}, 0.09f)
                        .circle({0.38f, 0.05f}, 0.07f)
                        .circle({0.15f, 0.2f}, 0.06f)
                        .circle({0.18f, -0.5f}, 0.05f)),
           withAlpha(brown, 0.85f));
    c.stroke(Path().ellipse({0, -0.08f}, {0.52f, 0.46f}), {0.015f}, withAlpha(brown, 0.4f));
  });
  rimLight(c, shell.path, 0.025f, 0.3f);
  for (float x : {0.13f, -0.13f}) {
    c.glow(Path().circle({x, 0.52f}, 0.045f), eye, 0.06f, 1.5f);
    // The bright point is moved left for both eyes, not mirrored, so that both look lit from the
    // same side.
    c.fill(Path().circle({x, 0.52f}, 0.045f),
           Paint::radial({x - 0.01f, 0.51f}, 0.045f, Color::white(), eye));
  }
  // Mandible guns.
  cannon(c, {0.07f, 0.6f}, 0.05f, 0.2f);
  cannon(c, {-0.07f, 0.6f}, 0.05f, 0.2f);
  energyCore(c, {0, -0.1f}, 0.12f, hex(0xffd23a));
}

// ---- 3: flying fortress, olive with six propellers ----
void boss3(Canvas& c) {
  const Color olive = hex(0x74824a), grey = hex(0x8c9096);
  Part wing{
      symmetricShape(
          {{0, -0.2f}, {1.2f, -0.1f}, {1.3f, -0.04f}, {1.3f, 0.06f}, {1.2f, 0.12f}, {0, 0.22f}},
          false),
      sheen({0, -0.2f}, {0, 0.22f}, olive)};
  Part stab{
      symmetricShape({{0, -0.74f}, {0.42f, -0.7f}, {0.46f, -0.62f}, {0.42f, -0.56f}, {0, -0.54f}},
                     false),
      sheen({0, -0.74f}, {0, -0.54f}, olive)};
  Path nacR;
  // Collects the three right-hand engine housings in one path, which is then mirrored once to make
  // all six.
  for (float x : {0.35f, 0.65f, 0.95f})
    nacR.add(smooth({{x, -0.26f},
                     {x + 0.06f, -0.2f},
                     {x + 0.07f, 0.2f},
                     {x + 0.045f, 0.34f},
                     {x - 0.045f, 0.34f},
                     {x - 0.07f, 0.2f},
                     {x - 0.06f, -0.2f}}));
  Part nacelles{mirrored(nacR), sheen({0, 0.34f}, {0, -0.26f}, grey)};
  Part hull{symmetricShape({{0, -0.82f},
                            {0.08f, -0.72f},
                            {0.14f, -0.4f},
                            {0.16f, 0.3f},
                            {0.12f, 0.62f},
                            {0.06f, 0.74f},
                            {0, 0.76f}}),
            cylinder(-0.16f, 0.16f, olive)};
  airframe(c, {&wing, &stab, &nacelles, &hull}, 0.04f);
  grime(c, Path(wing.path).add(hull.path), 9, 0.6f, 5);
  // The strip spans y = -0.3 to 0.3, while the wing there spans only about -0.12 to 0.14. The wing
  // outline is passed along with it, so the strip need not follow the wing's edges itself.
  band(c, wing.path, mirrored(poly({{1.0f, -0.3f}, {1.08f, -0.3f}, {1.08f, 0.3f}, {1.0f, 0.3f}})),
       hex(0xf0f0e8));
  seam(c, mirrored(Path().moveTo({0.18f, 0.0f}).lineTo({1.25f, 0.0f})), 0.008f, hex(0x2e351c));
  for (float x : {0.2f, 0.5f, 0.8f, 1.1f})
    seam(c, mirrored(Path().moveTo({x, -0.15f}).lineTo({x, 0.17f})), 0.006f, hex(0x2e351c));
  // Star roundels on the wings.
  for (float x : {0.8f, -0.8f}) {
    // The roundel is built from the largest disc inward: white at 0.075, blue at 0.06, which
    // leaves a 0.015 white ring, then a star of 0.055 that fits inside the blue.
    c.fill(Path().circle({x, 0.02f}, 0.075f), Color::white());
    c.fill(Path().circle({x, 0.02f}, 0.06f), hex(0x24407a));
    c.fill(Path().star({x, 0.02f}, 5, 0.055f, 0.022f), Color::white());
  }
  // A glass nose and gun positions.
  c.fill(Path().ellipse({0, 0.64f}, {0.09f, 0.1f}),
         Paint::radial({-0.03f, 0.6f}, 0.12f, hex(0xc8f0ff), ink::glassDark));
  seam(c,
       Path().moveTo({0, 0.55f}).lineTo({0, 0.74f}).moveTo({-0.09f, 0.64f}).lineTo({0.09f, 0.64f}),
       0.008f, hex(0x303640), 0.9f);
  canopy(c, {0, 0.4f}, {0.08f, 0.08f});
  turret(c, {0, -0.12f}, 0.1f, grey, 2);
  // A half turn points the rear turret's guns up the picture, over the tail.
  turret(c, {0, -0.5f}, 0.08f, grey, 2, kPi);
  turret(c, {0.5f, 0.05f}, 0.07f, grey, 2);
  turret(c, {-0.5f, 0.05f}, 0.07f, grey, 2);
  // These x positions must match the engine housings above. The hubs sit at y = 0.37, just beyond
  // the housings' lower ends at 0.34.
  for (float x : {0.35f, 0.65f, 0.95f}) {
    for (float s : {1.0f, -1.0f}) {
      Vec2 hub{x * s, 0.37f};
      // The spinning blades are a nearly clear disc whose alpha rises to 0.25 at 85 percent of the
      // radius and drops again at the rim. Neighbouring discs are 0.30 apart and 0.32 wide, so
      // they overlap slightly. They are drawn late to let the wing and guns show through.
      c.fill(Path().circle(hub, 0.16f), Paint::radial(hub, 0.16f,
                                                      {{0.0f, withAlpha(Color::white(), 0.05f)},
                                                       {0.85f, withAlpha(Color::white(), 0.25f)},
                                                       {1.0f, withAlpha(Color::white(), 0.04f)}}));
      c.fill(Path().circle(hub, 0.035f), cylinder(hub.x - 0.035f, hub.x + 0.035f, hex(0xd23a2e)));
      // This exhaust can follow the airframe because it starts at -0.27, just outside the
      // housing's upper end at -0.26, so there is no root to hide.
      exhaustUp(c, {x * s, -0.27f}, 0.05f, 0.06f);
    }
  }
}

// ---- 4: stealth bomber, black with violet seams ----
void boss4(Canvas& c) {
  const Color dark = hex(0x2c303c), violet = hex(0xb04dff);
  for (float x : {0.3f, -0.3f, 0.62f, -0.62f}) exhaustUp(c, {x, -0.5f}, 0.12f, 0.16f, violet);
  // The nose is at y = 0.8 and the saw-toothed trailing edge is at the top, so the gradient goes
  // from dark at the back to slightly lighter at the nose.
  Part wing{symmetricShape({{0, 0.8f},
                            {1.33f, -0.26f},
                            {1.3f, -0.36f},
                            {1.0f, -0.38f},
                            {0.8f, -0.28f},
                            {0.62f, -0.48f},
                            {0.42f, -0.3f},
                            {0.22f, -0.5f},
                            {0, -0.34f}},
                           false),
            Paint::linear({0, -0.5f}, {0, 0.8f},
                          {{0.0f, shade(dark, 0.7f)}, {0.6f, dark}, {1.0f, tint(dark, 0.2f)}})};
  Part spine{
      symmetricShape({{0, 0.7f}, {0.14f, 0.4f}, {0.22f, -0.1f}, {0.16f, -0.36f}, {0, -0.4f}}),
      cylinder(-0.22f, 0.22f, tint(dark, 0.08f))};
  airframe(c, {&wing, &spine}, 0.04f);
  // Glowing seams along the panels, then hot edges.
  Path seams = mirrored(Path()
                            .moveTo({0.18f, 0.45f})
                            .lineTo({1.1f, -0.2f})
                            .moveTo({0.3f, 0.0f})
                            .lineTo({0.8f, -0.25f})
                            .moveTo({0.22f, 0.1f})
                            .lineTo({0.22f, -0.3f}));
  // A seam is built from three strokes of the same path, widest first: a faint violet bed, the
  // glow, then a thin pale line. In the reverse order the wider strokes would tint the bright
  // centre.
  c.stroke(seams, {0.02f}, withAlpha(violet, 0.35f));
  c.glowStroke(seams, {0.012f}, violet, 0.04f, 1.3f);
  c.stroke(seams, {0.007f}, tint(violet, 0.5f));
  // Runs just inside the wing's leading edge, which goes from (0, 0.8) to (1.33, -0.26). Move it
  // when the wing outline changes.
  Path lead = mirrored(Path().moveTo({0.02f, 0.78f}).lineTo({1.3f, -0.25f}));
  c.stroke(lead, {0.012f}, withAlpha(tint(violet, 0.3f), 0.6f));
  // Weapon bays, open and glowing.
  for (float x : {0.45f, 0.75f}) {
    Path bay = mirrored(Path().roundRect({x - 0.07f, -0.1f, 0.14f, 0.06f}, 0.02f));
    c.fill(bay, hex(0x101018));
    // Glows after the dark fill so that the light lies over the bay instead of being covered by
    // it.
    c.glow(bay, hex(0xff3a8a), 0.05f, 1);
  }
  Path visor = symmetricShape({{0, 0.3f}, {0.08f, 0.36f}, {0.05f, 0.5f}, {0, 0.54f}});
  c.fill(visor, Paint::linear({0, 0.3f}, {0, 0.54f}, hex(0xe0a0ff), hex(0x401060)));
  c.glow(visor, violet, 0.06f, 0.8f);
  energyCore(c, {0, -0.05f}, 0.11f, violet, hex(0x3a3f4c));
  turret(c, {0.95f, -0.22f}, 0.06f, hex(0x50566a), 1);
  turret(c, {-0.95f, -0.22f}, 0.06f, hex(0x50566a), 1);
}

// ---- 5: bio-mechanical manta, teal with glowing spots ----
void boss5(Canvas& c) {
  const Color teal = hex(0x1f8f8a), glowC = hex(0x7dfff0);
  Noise n(21);
  Part body{symmetricShape({{0, 0.6f},
                            {0.2f, 0.55f},
                            {0.55f, 0.35f},
                            {1.0f, 0.15f},
                            {1.2f, 0.02f},
                            {1.05f, -0.1f},
                            {0.6f, -0.2f},
                            {0.25f, -0.32f},
                            {0.07f, -0.5f},
                            {0.025f, -0.85f},
                            {0, -0.9f}}),
            Paint::shader([=](Vec2 p) {
              // The noise value chooses between a darker and a lighter teal, which gives the skin
              // its mottling.
              float v = n.fbm(p.x * 3, p.y * 3, 3);
              Color base = mix(shade(teal, 0.6f), tint(teal, 0.25f), v);
              // Distance from the centre line as a share of the half span: 0 on the spine and 1 at
              // the wing tip, x = 1.2. The clamp holds it there for points beyond the tip.
              float edge = std::min(1.0f, std::fabs(p.x) / 1.2f);
              // Darkens towards the wing tips and, more gently, towards the head. At the centre
              // the factor is 1.1, at the tip (1.2, 0.02) about 0.6, and at the tail end, y =
              // -0.9, it rises to 1.28.
              return shade(base, 1.1f - 0.5f * edge * edge - 0.2f * p.y);
            })};
  Part horns{mirrored(smooth(
                 {{0.12f, 0.5f}, {0.26f, 0.52f}, {0.3f, 0.72f}, {0.22f, 0.76f}, {0.14f, 0.62f}})),
             sheen({0, 0.5f}, {0, 0.76f}, shade(teal, 0.8f))};
  airframe(c, {&horns, &body}, 0.04f);
  // A lighter back ridge and ribs across the wings.
  Path ridge =
      symmetricShape({{0, 0.45f}, {0.12f, 0.3f}, {0.14f, -0.1f}, {0.06f, -0.4f}, {0, -0.6f}});
  c.fill(ridge, Paint::linear({-0.1f, 0}, {0.1f, 0}, tint(teal, 0.4f), shade(teal, 0.7f)));
  Path ribs;
  for (int i = 0; i < 4; ++i) {
    // Only t changes the reach of a rib. The outer ends land at x = 0.51, 0.68, 0.85 and 1.02
    // while their starts move up the back, so the ribs spread out along the wing.
    float t = 0.25f + i * 0.2f;
    ribs.add(mirrored(
        Path()
            .moveTo({0.14f, 0.2f - i * 0.1f})
            .quadTo({0.6f * t + 0.3f, 0.1f - i * 0.05f}, {0.3f + t * 0.85f, 0.08f - i * 0.07f})));
  }
  c.stroke(ribs, {0.018f}, withAlpha(shade(teal, 0.45f), 0.8f));
  Path spots;
  // The spots shrink from 0.025 to 0.017 as they run out to x = 0.98. The radius loses 0.002 a
  // step, so a much longer row would run it down to nothing.
  for (int i = 0; i < 5; ++i)
    spots.add(mirrored(Path().circle({0.3f + i * 0.17f, 0.16f - i * 0.05f}, 0.025f - i * 0.002f)));
  spots.add(mirrored(Path().circle({0.06f, -0.6f}, 0.02f).circle({0.05f, -0.72f}, 0.016f)));
  c.glow(spots, glowC, 0.05f, 1.5f);
  c.fill(spots, tint(glowC, 0.5f));
  for (float x : {0.2f, -0.2f}) {
    // A dark socket of 0.05 goes first, then the glow and the 0.03 eye, which leaves a dark rim to
    // set the light off.
    c.fill(Path().circle({x, 0.44f}, 0.05f), hex(0x101418));
    c.glow(Path().circle({x, 0.44f}, 0.03f), hex(0xffe040), 0.05f, 1.5f);
    c.fill(Path().circle({x, 0.44f}, 0.03f),
           Paint::radial({x - 0.01f, 0.43f}, 0.03f, Color::white(), hex(0xffc020)));
  }
  energyCore(c, {0, 0.05f}, 0.1f, glowC, hex(0x2a5a58));
  for (float x : {0.55f, -0.55f}) turret(c, {x, 0.02f}, 0.06f, hex(0x3a7a76), 1);
}

// ---- 6: saucer mothership, silver with a ring of lights ----
void boss6(Canvas& c) {
  const Color silver = hex(0xb9c2cc), cyan = hex(0x5ff2ff);
  Vec2 o{0, 0};
  Part pods{mirrored(Path().circle({0.85f, 0.35f}, 0.13f).circle({0.85f, -0.35f}, 0.11f)),
            sheen({0, -0.5f}, {0, 0.5f}, hex(0x8a939e))};
  Part disc{
      Path().ellipse(o, {0.98f, 0.78f}),
      Paint::radial(o, 1.0f, {-0.3f, -0.3f},
                    {{0.0f, tint(silver, 0.6f)}, {0.6f, silver}, {1.0f, shade(silver, 0.45f)}})};
  airframe(c, {&pods, &disc}, 0.04f);
  // Rings of plating.
  for (float k : {0.82f, 0.62f})
    c.stroke(Path().ellipse(o, {0.98f * k, 0.78f * k}), {0.018f}, withAlpha(hex(0x3a414c), 0.6f));
  Path spokes;
  for (int i = 0; i < 16; ++i) {
    float a = i * 2 * kPi / 16;
    Vec2 d{std::cos(a), std::sin(a)};
    // Each spoke runs from 62 to 82 percent of the disc and so ends exactly on the two rings. The
    // factors have to match those used for the rings.
    spokes.moveTo({d.x * 0.98f * 0.62f, d.y * 0.78f * 0.62f})
        .lineTo({d.x * 0.98f * 0.82f, d.y * 0.78f * 0.82f});
  }
  c.stroke(spokes, {0.012f}, withAlpha(hex(0x3a414c), 0.5f));
  // Lights around the rim, alternating colours.
  for (int i = 0; i < 20; ++i) {
    float a = i * 2 * kPi / 20;
    Vec2 p{std::cos(a) * 0.9f, std::sin(a) * 0.71f};
    lamp(c, p, 0.022f, i % 2 ? hex(0xffd040) : cyan);
  }
  // The central dome.
  Path domeRim = Path().ellipse(o, {0.42f, 0.34f});
  c.fill(domeRim,
         Paint::radial(o, 0.42f, {-0.1f, -0.1f}, {{0.0f, hex(0xe8eef4)}, {1.0f, hex(0x5a6470)}}));
  Path dome = Path().ellipse(o, {0.34f, 0.27f});
  c.glow(dome, cyan, 0.12f, 0.8f);
  c.fill(dome, Paint::radial(o, 0.36f, {-0.12f, -0.12f},
                             {{0.0f, hex(0xd8ffff)}, {0.35f, cyan}, {1.0f, hex(0x0d3a56)}}));
  c.fill(Path().ellipse({-0.12f, -0.1f}, {0.1f, 0.05f}), withAlpha(Color::white(), 0.6f));
  energyCore(c, {0, 0.05f}, 0.08f, hex(0xff4a8a));
  for (float x : {0.85f, -0.85f}) {
    // The gun is drawn before the turret at the same x, so the turret's dome covers the end where
    // the gun starts.
    cannon(c, {x, 0.38f}, 0.06f, 0.22f);
    turret(c, {x, 0.35f}, 0.07f, hex(0x8a939e), 1);
    exhaustUp(c, {x, -0.45f}, 0.08f, 0.1f, cyan);
  }
  // Here the angle is counted from straight down, so sine gives x and cosine gives y. For 0.45 the
  // turret sits at about (0.24, 0.41) and its guns turn by half that angle, with the sign
  // reversed, so the group fans out.
  for (float a : {0.45f, -0.45f, 1.2f, -1.2f})
    turret(c, {std::sin(a) * 0.55f, std::cos(a) * 0.45f}, 0.06f, silver, 2, -a * 0.5f);
}

// A small plane shape for decorations (parked jets on a deck), nose down.
void parkedJet(Canvas& c, Vec2 at, float s, Color color) {
  // The outline is written at unit size around the origin, scaled, then moved to `at`. With s =
  // 0.13 the jet is 0.95 * 0.13, about 0.12 units long.
  Path p = symmetricShape({{0, 0.5f},
                           {0.08f, 0.2f},
                           {0.45f, -0.05f},
                           {0.45f, -0.15f},
                           {0.1f, -0.1f},
                           {0.08f, -0.35f},
                           {0.25f, -0.45f},
                           {0, -0.45f}},
                          false)
               .transformed(Transform::translate(at.x, at.y) * Transform::scale(s));
  // The path itself was transformed, not the canvas. The outline width is therefore the same at
  // any scale, and the paint below needs real picture coordinates.
  outlineUnder(c, p, 0.015f);
  c.fill(p, sheen({at.x - s, at.y - s}, {at.x + s, at.y + s}, color));
}

// ---- 7: heavy carrier, navy deck with yellow markings ----
void boss7(Canvas& c) {
  const Color navy = hex(0x34496e), yellow = hex(0xf2c230), deckC = hex(0x3a3f48);
  for (float x : {0.0f, 0.3f, -0.3f}) exhaustUp(c, {x, -0.8f}, 0.16f, 0.08f, hex(0x7ac8ff));
  // The side platforms start at x = 0.48, well under the hull's edge at about 0.6, so the hull
  // hides the joint.
  Part sponsons{mirrored(Path()
                             .roundRect({0.48f, -0.55f, 0.54f, 0.3f}, 0.06f)
                             .roundRect({0.48f, 0.05f, 0.54f, 0.3f}, 0.06f)),
                sheen({0, -0.6f}, {0, 0.4f}, shade(navy, 0.9f))};
  Part hull{
      symmetricShape(
          {{0, 0.94f}, {0.3f, 0.78f}, {0.55f, 0.4f}, {0.6f, -0.64f}, {0.48f, -0.8f}, {0, -0.82f}},
          false),
      cylinder(-0.6f, 0.6f, navy, 0.8f)};
  airframe(c, {&sponsons, &hull}, 0.04f);
  Path deck = symmetricShape(
      {{0, 0.8f}, {0.22f, 0.68f}, {0.42f, 0.35f}, {0.45f, -0.66f}, {0, -0.7f}}, false);
  c.fill(deck, Paint::linear({0, -0.8f}, {0, 0.8f}, shade(deckC, 0.9f), tint(deckC, 0.1f)));
  Path runway;
  // Dashes of 0.07 with equal gaps, nine in all, from y = -0.56 to 0.56. The limit of 0.6 lies
  // well clear of the last start, so rounding in the running sum can't add or drop a dash.
  for (float y = -0.56f; y < 0.6f; y += 0.14f) runway.rect({-0.012f, y, 0.024f, 0.07f});
  c.fill(runway, yellow);
  c.stroke(Path()
               .moveTo({-0.2f, -0.6f})
               .lineTo({-0.2f, 0.55f})
               .moveTo({0.2f, -0.6f})
               .lineTo({0.2f, 0.55f}),
           {0.012f}, withAlpha(Color::white(), 0.7f));
  hazard(c, Path().rect({-0.44f, -0.68f, 0.88f, 0.07f}), yellow, hex(0x1e2024), 0.05f);
  // At x = -0.1 and about 0.12 across, the jets fit between the centre dashes and the left deck
  // line at -0.2.
  for (float y : {-0.5f, -0.15f, 0.2f}) parkedJet(c, {-0.1f, y}, 0.13f, hex(0x9aa6b8));
  // The island (bridge tower) on the right.
  Part island{Path().roundRect({0.28f, -0.35f, 0.16f, 0.46f}, 0.03f),
              sheen({0.28f, -0.35f}, {0.44f, 0.1f}, hex(0x8a96a8))};
  // The tower gets its own airframe call, after the deck and its markings, because it has to stand
  // on top of them.
  airframe(c, {&island}, 0.025f);
  dots(c, {0.32f, -0.25f}, {0.32f, 0.0f}, 4, 0.014f, hex(0x8fe8ff));
  c.fill(Path().circle({0.38f, -0.12f}, 0.04f), hex(0x505a68));
  c.stroke(Path()
               .moveTo({0.38f, -0.17f})
               .lineTo({0.38f, -0.07f})
               .moveTo({0.33f, -0.12f})
               .lineTo({0.43f, -0.12f}),
           {0.008f}, hex(0xc0c8d0));
  // The two y values are the middles of the side platforms: -0.55 + 0.15 and 0.05 + 0.15.
  for (float y : {-0.4f, 0.2f})
    for (float x : {0.84f, -0.84f}) turret(c, {x, y}, 0.09f, hex(0x8a96a8), 3);
  for (float x : {0.66f, -0.66f}) {
    dots(c, {x, -0.5f}, {x, -0.3f}, 3, 0.012f, hex(0x8fe8ff));
    dots(c, {x, 0.1f}, {x, 0.3f}, 3, 0.012f, hex(0x8fe8ff));
  }
  for (float x : {0.12f, -0.12f}) cannon(c, {x, 0.7f}, 0.06f, 0.24f);
  lamp(c, {0, 0.86f}, 0.025f, hex(0xff4040));
}

// ---- 8: dragon, crimson wings and a fiery maw ----
void boss8(Canvas& c) {
  const Color crimson = hex(0xb3202a), bone = hex(0xd8ccb0), gold = hex(0xf0b830);
  // The tail curls up behind.
  Path tail = Path().smoothLine({{0, -0.2f}, {0.05f, -0.5f}, {-0.08f, -0.72f}, {0.06f, -0.86f}});
  // The tail comes before the airframe so that the body covers its root at y = -0.2. The 0.14 dark
  // stroke leaves a 0.02 outline around the 0.1 coloured one, and the round caps and joins keep
  // that margin even at bends and ends.
  c.stroke(tail, {0.14f, eng::kit::LineJoin::Round, eng::kit::LineCap::Round}, ink::outline);
  c.stroke(tail, {0.1f, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
           Paint::linear({0, -0.9f}, {0, -0.2f}, shade(crimson, 0.6f), crimson));
  c.fill(Path().polygon({{0.06f, -0.98f}, {0.15f, -0.84f}, {0.0f, -0.82f}}), bone);
  Path wingR = Path()
                   .moveTo({0.15f, 0.05f})
                   .lineTo({0.55f, -0.45f})
                   .lineTo({1.0f, -0.6f})
                   .lineTo({1.38f, -0.3f})
                   .quadTo({1.2f, -0.18f}, {1.25f, 0.05f})
                   .quadTo({1.05f, -0.05f}, {0.95f, 0.15f})
                   .quadTo({0.78f, 0.02f}, {0.62f, 0.22f})
                   .quadTo({0.45f, 0.1f}, {0.2f, 0.3f})
                   .close();
  Part wings{mirrored(wingR),
             Paint::linear({0, -0.6f}, {0, 0.3f},
                           {{0.0f, shade(crimson, 0.55f)}, {1.0f, tint(crimson, 0.15f)}})};
  Part body{symmetricShape({{0, -0.3f}, {0.16f, -0.2f}, {0.2f, 0.1f}, {0.14f, 0.4f}, {0, 0.5f}}),
            cylinder(-0.2f, 0.2f, crimson)};
  Part head{symmetricShape({{0, 0.42f}, {0.16f, 0.48f}, {0.16f, 0.62f}, {0.09f, 0.8f}, {0, 0.84f}}),
            cylinder(-0.16f, 0.16f, shade(crimson, 0.95f))};
  airframe(c, {&wings, &body, &head}, 0.04f);
  // Wing bones and membrane shading.
  Path bonesR = Path()
                    .moveTo({0.2f, 0.02f})
                    .lineTo({0.55f, -0.45f})
                    .lineTo({1.0f, -0.6f})
                    .moveTo({0.55f, -0.45f})
                    .lineTo({1.25f, 0.05f})
                    .moveTo({0.55f, -0.45f})
                    .lineTo({0.95f, 0.15f})
                    .moveTo({0.55f, -0.45f})
                    .lineTo({0.62f, 0.22f});
  Path bones = mirrored(bonesR);
  c.save();
  // The broad shadow strokes follow the wing's border in places, and without the clip half their
  // width would fall outside it. The narrower bone strokes are drawn after the restore and may
  // overlap the edge.
  c.clip(wings.path);
  c.stroke(bones, {0.06f}, withAlpha(shade(crimson, 0.4f), 0.6f));
  c.restore();
  c.stroke(bones, {0.03f}, bone);
  for (float s : {1.0f, -1.0f}) {
    // The claws grow from the wrist and from the next corner at (1.0, -0.6). Multiplying x by s
    // mirrors them.
    c.fill(Path().polygon({{0.55f * s, -0.45f}, {0.6f * s, -0.58f}, {0.5f * s, -0.48f}}), bone);
    c.fill(Path().polygon({{1.0f * s, -0.6f}, {1.08f * s, -0.72f}, {0.96f * s, -0.64f}}), bone);
  }
  // Scales down the back.
  Path scales;
  // Six triangles 0.07 high at a pitch of 0.11, from y = -0.25 to 0.37, so there is a gap of 0.04
  // between scales.
  for (int i = 0; i < 6; ++i)
    scales.add(Path().polygon(
        {{0, -0.25f + i * 0.11f}, {0.05f, -0.18f + i * 0.11f}, {-0.05f, -0.18f + i * 0.11f}}));
  c.fill(scales, gold);
  // Horns and glowing eyes.
  c.fill(mirrored(Path().polygon({{0.12f, 0.5f}, {0.32f, 0.36f}, {0.16f, 0.56f}})), bone);
  for (float x : {0.075f, -0.075f}) {
    c.glow(Path().ellipse({x, 0.62f}, {0.03f, 0.02f}), hex(0xffe040), 0.05f, 1.8f);
    c.fill(Path().ellipse({x, 0.62f}, {0.03f, 0.02f}), hex(0xfff4a0));
  }
  // Fire in the jaws.
  Path maw = Path().ellipse({0, 0.78f}, {0.05f, 0.05f});
  c.glow(maw, hex(0xff8a20), 0.1f, 1.5f);
  // Calls exhaust directly, without the half turn of exhaustUp, so the fire leaves the jaws down
  // the picture.
  exhaust(c, {0, 0.8f}, 0.07f, 0.1f);
  energyCore(c, {0, 0.1f}, 0.09f, gold, hex(0x6a1a1a));
  for (float x : {0.6f, -0.6f}) turret(c, {x, -0.1f}, 0.06f, hex(0x7a2a2a), 1);
}

// ---- 9: crystal warden, faceted cyan shards around a core ----
void boss9(Canvas& c) {
  const Color ice = hex(0x6fe6ff), white = hex(0xe6f2ff), frame = hex(0xc8ccd8);
  // A faceted gem: triangles from a centre, shaded by facing.
  auto gem = [&](Vec2 at, float rx, float ry, float rot, int sides, Color base) {
    std::vector<Vec2> pts;
    for (int i = 0; i < sides; ++i) {
      // `rot` moves the corners around an upright ellipse; it does not tilt the ellipse, since rx
      // and ry are applied along the axes afterwards. An unequal rx and ry with a turned start
      // gives a skewed gem rather than a leaning one.
      float a = rot + i * 2 * kPi / sides;
      pts.push_back({at.x + std::cos(a) * rx, at.y + std::sin(a) * ry});
    }
    Path outline;
    outline.polygon(pts);
    outlineUnder(c, outline, 0.035f);
    for (int i = 0; i < sides; ++i) {
      // The modulo joins the last corner back to the first, closing the fan of triangles.
      Vec2 a = pts[i], b = pts[(i + 1) % sides];
      Vec2 mid = (a + b) * 0.5f - at;
      // Lights each facet by the direction of its edge's midpoint from the centre. Facing the
      // upper left gives 0.65 + 0.45 = 1.1, facing the lower right gives 0.2. The small addend
      // prevents a division by zero when the midpoint falls on the centre.
      float light = 0.65f + 0.45f * (-(mid.x + mid.y) / (mid.length() + 1e-6f) * 0.7071f);
      // Only facets with light above 1 are tinted: 1.1 gives a tint of 0.15, and for darker ones
      // the max makes it zero.
      c.fill(Path().polygon({at, a, b}),
             shade(tint(base, std::max(0.0f, light - 1) * 1.5f), light));
    }
    c.stroke(outline, {0.008f}, withAlpha(Color::white(), 0.6f));
  };
  // The frame: a ring with arms.
  Path ring = Path().ellipse({0, -0.05f}, {0.62f, 0.55f});
  Path arms = mirrored(Path()
                           .moveTo({0.2f, -0.1f})
                           .lineTo({0.95f, -0.3f})
                           .moveTo({0.25f, 0.2f})
                           .lineTo({0.8f, 0.5f}));
  // Ring and arms both get their dark stroke before either gets its metal one, so no outline cuts
  // across the places where they cross.
  c.stroke(ring, {0.1f}, ink::outline);
  c.stroke(arms, {0.1f}, ink::outline);
  c.stroke(ring, {0.065f},
           Paint::linear({-0.6f, -0.6f}, {0.6f, 0.6f}, tint(frame, 0.4f), shade(frame, 0.5f)));
  c.stroke(arms, {0.065f},
           Paint::linear({-0.6f, -0.6f}, {0.6f, 0.6f}, tint(frame, 0.4f), shade(frame, 0.5f)));
  c.glowStroke(ring, {0.02f}, ice, 0.06f, 0.6f);
  for (float s : {1.0f, -1.0f}) {
    // The gems at the sides are painted after the frame and cover the outer ends of the arms, at
    // (0.95, -0.3) and (0.8, 0.5).
    gem({0.98f * s, -0.32f}, 0.13f, 0.3f, kPi / 2, 6, ice);
    gem({0.82f * s, 0.52f}, 0.1f, 0.22f, kPi / 2 - 0.4f * s, 6, ice);
    gem({0.42f * s, -0.62f}, 0.09f, 0.18f, kPi / 2, 6, white);
  }
  gem({0, 0.62f}, 0.11f, 0.2f, kPi / 2, 6, ice);
  // The large gem covers the inner ends of the arms, so it has to follow them, and the core is
  // then set on top of it at the same centre.
  gem({0, -0.05f}, 0.42f, 0.42f, kPi / 6, 6, ice);
  energyCore(c, {0, -0.05f}, 0.12f, Color::white(), hex(0x7ab8d0));
  c.glow(Path().circle({0, -0.05f}, 0.2f), ice, 0.2f, 0.8f);
  for (float s : {1.0f, -1.0f}) lamp(c, {0.62f * s, -0.05f}, 0.03f, ice);
  lamp(c, {0, 0.5f}, 0.03f, ice);
}

// ---- 10: the emperor, black and gold with three cores ----
void boss10(Canvas& c) {
  const Color black = hex(0x22222a), gold = hex(0xe2b23c), red = hex(0xff3a3a);
  for (float x : {0.25f, -0.25f, 0.65f, -0.65f})
    exhaustUp(c, {x, -0.78f}, 0.16f, 0.18f, hex(0xff6a2a));
  Part wings{symmetricShape({{0, -0.55f},
                             {0.7f, -0.7f},
                             {1.1f, -0.55f},
                             {1.38f, -0.1f},
                             {1.2f, 0.05f},
                             {1.3f, 0.4f},
                             {1.0f, 0.25f},
                             {0.9f, 0.6f},
                             {0.6f, 0.35f},
                             {0.3f, 0.5f},
                             {0, 0.4f}},
                            false),
             Paint::linear({0, -0.7f}, {0, 0.6f},
                           {{0.0f, tint(black, 0.15f)}, {1.0f, shade(black, 0.7f)}})};
  Part armor{symmetricShape({{0, -0.8f},
                             {0.28f, -0.75f},
                             {0.42f, -0.4f},
                             {0.36f, 0.3f},
                             {0.2f, 0.7f},
                             {0.08f, 0.96f},
                             {0, 0.98f}}),
             cylinder(-0.42f, 0.42f, hex(0x30303a))};
  airframe(c, {&wings, &armor}, 0.045f);
  // Gold trim along the wing edges and the armour's plates.
  Path trim = mirrored(Path()
                           .moveTo({0.05f, -0.56f})
                           .lineTo({0.7f, -0.66f})
                           .lineTo({1.08f, -0.52f})
                           .lineTo({1.32f, -0.12f}));
  c.stroke(trim, {0.035f}, sheen({0, -0.7f}, {0, -0.1f}, gold));
  Path plates = mirrored(Path()
                             .moveTo({0.3f, -0.5f})
                             .lineTo({0.95f, -0.1f})
                             .lineTo({1.2f, 0.3f})
                             .moveTo({0.5f, -0.4f})
                             .lineTo({0.85f, 0.45f}));
  c.save();
  // Cuts the plate lines to the wing outline, so their stroke width can't stick out past its
  // edges.
  c.clip(wings.path);
  c.stroke(plates, {0.02f}, withAlpha(gold, 0.8f));
  c.restore();
  // The gold spikes share corners with the wing outline, (1.2, 0.05), (1.3, 0.4) and (0.9, 0.6),
  // and must follow if those move.
  Path spikes = mirrored(Path()
                             .polygon({{1.2f, 0.05f}, {1.38f, 0.5f}, {1.3f, 0.4f}})
                             .polygon({{0.9f, 0.6f}, {0.95f, 0.78f}, {0.85f, 0.58f}}));
  c.fill(spikes, gold);
  // The bands are drawn out to x = 0.45, past the armour's widest point of 0.42, and clipped, so
  // they end flush with its curved side.
  within(c, armor.path, [&] {
    c.stroke(mirrored(Path()
                          .moveTo({0.0f, -0.4f})
                          .lineTo({0.45f, -0.2f})
                          .moveTo({0.0f, 0.2f})
                          .lineTo({0.45f, 0.35f})),
             {0.03f}, sheen({0, -0.4f}, {0, 0.4f}, gold));
  });
  c.stroke(Path().moveTo({0, -0.8f}).lineTo({0, 0.95f}), {0.02f}, withAlpha(gold, 0.8f));
  // Main cannon in front, three cores, turrets on the wings.
  cannon(c, {0, 0.7f}, 0.12f, 0.3f, hex(0x4a4a56));
  // The muzzle light sits at y = 0.98, near the gun's tip at 0.7 + 0.3 = 1.0, and is drawn after
  // the gun so that it shows. Lengthening the gun means moving the light and checking the height
  // in the layout table.
  c.fill(Path().circle({0, 0.98f}, 0.045f), red);
  c.glow(Path().circle({0, 0.98f}, 0.04f), red, 0.08f, 1.5f);
  energyCore(c, {0, -0.3f}, 0.16f, red, hex(0x5a4a2a));
  energyCore(c, {0.2f, 0.2f}, 0.09f, hex(0xc050ff), hex(0x5a4a2a));
  energyCore(c, {-0.2f, 0.2f}, 0.09f, hex(0xc050ff), hex(0x5a4a2a));
  for (float s : {1.0f, -1.0f}) {
    turret(c, {0.75f * s, -0.2f}, 0.1f, gold, 2, -0.2f * s);
    turret(c, {1.05f * s, 0.15f}, 0.07f, gold, 2, -0.4f * s);
    // No angle is passed, so the innermost pair fires straight down while the outer two pairs are
    // turned, the outermost by twice as much.
    turret(c, {0.62f * s, 0.3f}, 0.07f, gold, 1);
    lamp(c, {1.3f * s, -0.13f}, 0.025f, red);
  }
}

// Ties a painter to the size of the canvas it needs, in drawing units. The size has to contain
// everything painted, flames and guns included: boss4's wings span 2.66 units and its w is 2.8.
struct Layout {
  void (*paint)(Canvas&);
  float w, h;
};

// The order is the numbering: entry 0 is boss 1. Too many entries won't compile, but too few will,
// and would leave a null painter and a zero size at the end, so a larger kBosses needs new rows
// here.
constexpr Layout kBossLayouts[kBosses] = {
    {boss1, 2.1f, 1.75f},  {boss2, 2.4f, 1.85f}, {boss3, 2.75f, 1.75f}, {boss4, 2.8f, 1.75f},
    {boss5, 2.55f, 1.9f},  {boss6, 2.1f, 1.7f},  {boss7, 2.2f, 2.0f},   {boss8, 2.8f, 2.0f},
    {boss9, 2.35f, 1.75f}, {boss10, 2.8f, 2.0f},
};

// ---- sub-bosses ----

void subBoss1(Canvas& c) {
  const Color steel = hex(0x8a94a4), red = hex(0xe0402e);
  for (float x : {0.25f, -0.25f}) exhaustUp(c, {x, -0.36f}, 0.08f, 0.1f);
  Part wings{
      symmetricShape(
          {{0, -0.3f}, {0.45f, -0.2f}, {0.58f, 0.05f}, {0.5f, 0.15f}, {0.2f, 0.1f}, {0, 0.2f}},
          false),
      sheen({0, -0.3f}, {0, 0.2f}, steel)};
  Part hull{
      symmetricShape({{0, -0.4f}, {0.14f, -0.34f}, {0.18f, 0.0f}, {0.12f, 0.32f}, {0, 0.42f}}),
      cylinder(-0.18f, 0.18f, steel)};
  airframe(c, {&wings, &hull}, 0.035f);
  // The red strip is again taller than the wing, with the wing outline passed along as its limit.
  band(c, wings.path, mirrored(poly({{0.42f, -0.3f}, {0.5f, -0.3f}, {0.5f, 0.3f}, {0.42f, 0.3f}})),
       red);
  for (float x : {0.38f, -0.38f}) cannon(c, {x, 0.05f}, 0.045f, 0.16f);
  turret(c, {0, 0.12f}, 0.07f, steel, 2);
  energyCore(c, {0, -0.14f}, 0.07f, red);
}

void subBoss2(Canvas& c) {
  const Color green = hex(0x4f9a52), lime = hex(0xb8ff5a);
  for (float x : {0.4f, -0.4f}) exhaustUp(c, {x, -0.28f}, 0.07f, 0.1f, lime);
  // The arms start at x = 0.15, inside the pod's radius of 0.26. The pod hides their roots and the
  // whole reads as one body.
  Part arms{mirrored(smooth({{0.15f, -0.12f},
                             {0.5f, -0.3f},
                             {0.6f, -0.2f},
                             {0.55f, 0.3f},
                             {0.45f, 0.35f},
                             {0.35f, 0.05f},
                             {0.15f, 0.12f}})),
            sheen({0, -0.3f}, {0, 0.35f}, green)};
  Part pod{Path().circle({0, 0}, 0.26f),
           Paint::radial({0, 0}, 0.28f, {-0.08f, -0.1f},
                         {{0.0f, tint(green, 0.5f)}, {1.0f, shade(green, 0.45f)}})};
  airframe(c, {&arms, &pod}, 0.035f);
  c.stroke(Path().circle({0, 0}, 0.19f), {0.015f}, withAlpha(hex(0x1a3a1a), 0.6f));
  // The guns reach y = 0.25 + 0.16 = 0.41, the lowest point of this machine, so a longer gun needs
  // a taller layout entry.
  for (float x : {0.5f, -0.5f}) cannon(c, {x, 0.25f}, 0.05f, 0.16f);
  energyCore(c, {0, 0}, 0.1f, lime, hex(0x2a4a2a));
  for (float x : {0.45f, -0.45f}) lamp(c, {x, -0.18f}, 0.02f, lime);
}

void subBoss3(Canvas& c) {
  const Color violet = hex(0x6a4aa8), pink = hex(0xff5ac8);
  exhaustUp(c, {0, -0.42f}, 0.1f, 0.12f, pink);
  Part blades{mirrored(poly({{0.1f, -0.25f}, {0.58f, 0.3f}, {0.5f, 0.36f}, {0.1f, 0.15f}})),
              sheen({0, -0.25f}, {0, 0.36f}, violet)};
  Part hull{
      symmetricShape({{0, -0.44f}, {0.12f, -0.3f}, {0.16f, 0.1f}, {0.08f, 0.36f}, {0, 0.44f}}),
      cylinder(-0.16f, 0.16f, shade(violet, 0.8f))};
  airframe(c, {&blades, &hull}, 0.035f);
  Path edge = mirrored(Path().moveTo({0.12f, -0.2f}).lineTo({0.54f, 0.3f}));
  // The glow goes under a thinner, paler stroke of the same path, which keeps the blade's edge
  // crisp inside the haze.
  c.glowStroke(edge, {0.012f}, pink, 0.04f, 1.2f);
  c.stroke(edge, {0.008f}, tint(pink, 0.5f));
  for (float x : {0.5f, -0.5f}) turret(c, {x, 0.28f}, 0.05f, hex(0x8a7ab8), 1);
  energyCore(c, {0, 0.02f}, 0.08f, pink, hex(0x3a2a5a));
  canopy(c, {0, -0.22f}, {0.05f, 0.07f}, pink);
}

// Works like the boss table: position n - 1 holds sub-boss n, and the row count has to keep up
// with kSubBosses.
constexpr Layout kSubBossLayouts[kSubBosses] = {
    {subBoss1, 1.25f, 0.95f}, {subBoss2, 1.3f, 0.85f}, {subBoss3, 1.25f, 1.0f}};

}  // namespace

Picture boss(int n) {
  // Numbers start at 1 and the table at 0, hence the subtraction: boss(1) reads entry 0. The
  // number goes through checkedIndex with the limits 1 and kBosses before it is used as an index.
  const Layout& s = kBossLayouts[checkedIndex("Boss", n, 1, kBosses) - 1];
  // A new canvas is made on each call at the size in the table, so no drawing state passes from
  // one picture to the next.
  Canvas c = unitCanvas(s.w, s.h, kPpu);
  s.paint(c);
  return finish(c, kPpu);
}

Picture subBoss(int n) {
  // Same steps as boss(), but with its own table, limit and label, so the two number ranges are
  // independent.
  const Layout& s = kSubBossLayouts[checkedIndex("Sub-boss", n, 1, kSubBosses) - 1];
  Canvas c = unitCanvas(s.w, s.h, kPpu);
  s.paint(c);
  return finish(c, kPpu);
}

}  // namespace art
