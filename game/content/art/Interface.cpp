// Menu and HUD pieces: trophies, the joystick, buttons and panels, icons, the reward chest and
// the app icon. Painted at the pixel size they are shown at; 100 pixels per unit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "eng/log.h"

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::kPi;
using eng::kit::LineCap;
using eng::kit::LineJoin;
using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

// Goes into each Picture built here, so a 256 px canvas shows 2.56 units wide and a 128 px one
// 1.28. arrowLeft copies the value from its source picture instead.
constexpr float kPpu = 100;

// A canvas of px by px pixels drawn in a -1..1 square.
Canvas squareCanvas(int px) {
  // The shift comes before the scale, so it is counted in pixels. With px = 256 one unit is 128 px
  // and the point (0.5, -0.5) lands on pixel (192, 64): y runs down, so negative y is the top.
  // Stroke widths and radii are in the same units, which lets a drawing keep its proportions at
  // another px.
  Canvas c(px, px);
  c.translate(px / 2.0f, px / 2.0f);
  c.scale(px / 2.0f);
  return c;
}
// The pivot is the middle of the picture, matching the origin that squareCanvas sets.
Picture finishUi(const Canvas& c) {
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

struct Metal {
  Color light, base, dark;
};
const Metal kGold{hex(0xfff0a0), hex(0xf2b630), hex(0x9a5a10)};
const Metal kSilver{hex(0xffffff), hex(0xc4ccd6), hex(0x5a6472)};
const Metal kBronze{hex(0xffd0a0), hex(0xcd7f42), hex(0x6a3410)};

// Sideways gradient for a rounded metal look, with the highlight left of the middle. x0 and x1 are
// canvas coordinates, not fractions of the part: for the bowl, -0.52 to 0.52, the light stop at
// 0.22 falls at x = -0.29. Pass the edges of the shape being painted, or a wider span when several
// shapes should share one sheen.
Paint metalAcross(float x0, float x1, const Metal& m) {
  return Paint::linear({x0, 0}, {x1, 0},
                       {{0.0f, m.dark},
                        {0.22f, m.light},
                        {0.5f, m.base},
                        {0.85f, m.dark},
                        {1.0f, shade(m.dark, 0.8f)}});
}

// A round glossy button face of radius r.
void roundButton(Canvas& c, float r, Color face) {
  // The shadow sets the largest usable r. At the icons' 0.92 it reaches down to 0.06 + 0.92 =
  // 0.98, just inside the canvas edge at 1.
  c.fill(Path().circle({0.02f, 0.06f}, r), Color(0, 0, 0, 0.35f));
  c.fill(Path().circle({0, 0}, r), ink::outline);
  c.fill(Path().circle({0, 0}, r * 0.92f),
         Paint::linear({0, -r}, {0, r}, tint(face, 0.35f), shade(face, 0.55f)));
  // Three discs of shrinking radius leave rings behind: outline from r to 0.92r, a bevel from
  // 0.92r to 0.78r, then the face. The bevel starts lighter and ends darker than the face, which
  // makes it look raised.
  c.fill(Path().circle({0, 0.02f}, r * 0.78f),
         Paint::linear({0, -r}, {0, r}, face, shade(face, 0.75f)));
  // The shine spans -0.84r to 0 but the face ends at 0.78r, so without the clip its top would
  // spill onto the bevel. It fades to nothing at the centre line, leaving no lower edge.
  within(c, Path().circle({0, 0}, r * 0.78f), [&] {
    c.fill(Path().ellipse({0, -r * 0.42f}, {r * 0.72f, r * 0.42f}),
           Paint::linear({0, -r * 0.84f}, {0, 0}, withAlpha(Color::white(), 0.45f),
                         withAlpha(Color::white(), 0)));
  });
}

// Paints an emblem twice: a drop shadow, then the emblem itself.
template <class Fn>
void embossed(Canvas& c, Fn&& fn) {
  // fn runs twice, so it must draw the same shape each time and take its colour from the argument;
  // a colour of its own would show in the shadow too. The save and restore keep the offset away
  // from the second pass.
  c.save();
  c.translate(0.02f, 0.04f);
  fn(Color(0, 0, 0, 0.35f));
  c.restore();
  fn(Color::white());
}

void speaker(Canvas& c, Color col) {
  // The mouth ends at x = 0.02, which is also the centre of the sound waves in soundIcon; move the
  // two together.
  c.fill(poly({{-0.42f, -0.16f},
               {-0.22f, -0.16f},
               {0.02f, -0.38f},
               {0.02f, 0.38f},
               {-0.22f, 0.16f},
               {-0.42f, 0.16f}}),
         col);
}

// Strokes one path twice, so a dark rim of (0.2 - 0.11) / 2 = 0.045 shows on each side of the red.
// Callers draw it after embossed, because it brings its own colours and has to lie over the
// emblem.
void slash(Canvas& c) {
  Path s = Path().moveTo({-0.42f, -0.42f}).lineTo({0.42f, 0.42f});
  c.stroke(s, {0.2f, LineJoin::Round, LineCap::Round}, ink::outline);
  c.stroke(s, {0.11f, LineJoin::Round, LineCap::Round}, hex(0xff4a4a));
}

// The figures 1 to 3 as strokes, for the trophies.
Path figure(int n) {
  // Open strokes around the origin, about 0.25 wide and 0.45 high, so the caller moves the canvas
  // to where the figure belongs and picks the line width. Any n other than 1 or 2 gives the 3.
  Path p;
  if (n == 1) {
    p.moveTo({-0.1f, -0.12f})
        .lineTo({0.02f, -0.2f})
        .lineTo({0.02f, 0.2f})
        .moveTo({-0.08f, 0.2f})
        .lineTo({0.12f, 0.2f});
  } else if (n == 2) {
    p.moveTo({-0.12f, -0.1f})
        .cubicTo({-0.1f, -0.24f}, {0.13f, -0.24f}, {0.12f, -0.08f})
        .cubicTo({0.11f, 0.02f}, {-0.1f, 0.12f}, {-0.12f, 0.2f})
        .lineTo({0.13f, 0.2f});
  } else {
    p.moveTo({-0.12f, -0.16f})
        .cubicTo({-0.04f, -0.24f}, {0.14f, -0.22f}, {0.1f, -0.08f})
        .cubicTo({0.08f, -0.02f}, {0.0f, -0.01f}, {-0.03f, -0.01f})
        .moveTo({-0.03f, -0.01f})
        .cubicTo({0.18f, 0.0f}, {0.14f, 0.24f}, {-0.02f, 0.21f})
        .cubicTo({-0.08f, 0.2f}, {-0.11f, 0.18f}, {-0.13f, 0.15f});
  }
  return p;
}

}  // namespace

Picture trophy(int place) {
  // Places count from 0: 0 is gold, 1 silver and any higher one bronze, while the figure on the
  // cup is p + 1. Use p below this line, not place, since p is the checked value.
  int p = checkedIndex("Trophy", place, 0, kTrophies - 1);
  const Metal& m = p == 0 ? kGold : (p == 1 ? kSilver : kBronze);
  Canvas c = squareCanvas(256);
  // Rays behind the cup for the winner.
  c.glow(Path().circle({0, -0.2f}, 0.5f), withAlpha(m.base, 0.5f), 0.3f, 1);
  // The glow above is painted for each place in its own metal; the rays are for place 0 alone.
  if (p == 0) {
    Path rays;
    for (int k = 0; k < 16; ++k) {
      // Sixteen rays stand 0.39 radians apart and each is 0.16 wide, so the gaps are wider than
      // the rays. They are 1 long from (0, -0.2), while the paint fades out at 0.95, so their
      // blunt ends don't show.
      float a = k * 2 * kPi / 16;
      rays.polygon({{0, -0.2f},
                    Vec2{std::cos(a - 0.08f), std::sin(a - 0.08f) - 0.2f},
                    Vec2{std::cos(a + 0.08f), std::sin(a + 0.08f) - 0.2f}});
    }
    c.fill(rays, Paint::radial({0, -0.2f}, 0.95f, withAlpha(hex(0xfff0b0), 0.5f),
                               withAlpha(hex(0xfff0b0), 0)));
  }
  Path bowl;
  bowl.moveTo({-0.52f, -0.72f})
      .lineTo({0.52f, -0.72f})
      .cubicTo({0.52f, -0.2f}, {0.35f, 0.05f}, {0.1f, 0.12f})
      .lineTo({-0.1f, 0.12f})
      .cubicTo({-0.35f, 0.05f}, {-0.52f, -0.2f}, {-0.52f, -0.72f})
      .close();
  // Only the right handle is written out; the left one comes from mirroring. It stays an open
  // curve because it is stroked, not filled.
  Path handles = mirrored(
      Path().moveTo({0.48f, -0.58f}).cubicTo({0.85f, -0.6f}, {0.85f, -0.15f}, {0.3f, -0.05f}));
  Path stem = Path().polygon({{-0.08f, 0.1f}, {0.08f, 0.1f}, {0.14f, 0.42f}, {-0.14f, 0.42f}});
  Path base = Path()
                  .roundRect({-0.42f, 0.42f, 0.84f, 0.16f}, 0.04f)
                  .roundRect({-0.52f, 0.58f, 1.04f, 0.24f}, 0.05f);
  // Outlines for all three parts go down before any fill. Outlining and filling part by part would
  // draw dark lines across the joints where stem, base and bowl meet.
  for (const Path* part : {&stem, &base, &bowl}) outlineUnder(c, *part, 0.09f);
  // Stroked before the bowl is filled, so the bowl covers the handles' inner ends and they seem to
  // grow out of it.
  c.stroke(handles, {0.2f, LineJoin::Round, LineCap::Round}, ink::outline);
  c.stroke(handles, {0.11f, LineJoin::Round, LineCap::Round}, metalAcross(-0.8f, 0.8f, m));
  c.fill(stem, metalAcross(-0.14f, 0.14f, m));
  c.fill(base, metalAcross(-0.52f, 0.52f, m));
  c.fill(Path().roundRect({-0.32f, 0.63f, 0.64f, 0.14f}, 0.03f), shade(m.dark, 0.9f));
  c.fill(bowl, metalAcross(-0.52f, 0.52f, m));
  // An ellipse centred on the bowl's flat top edge turns it into an opening; dark at the back and
  // lighter in front, it reads as hollow.
  c.fill(Path().ellipse({0, -0.72f}, {0.52f, 0.06f}),
         Paint::linear({0, -0.78f}, {0, -0.66f}, m.dark, m.base));
  // The place in a medallion on the bowl.
  c.fill(Path().circle({0, -0.33f}, 0.22f), shade(m.dark, 0.9f));
  c.fill(Path().circle({0, -0.33f}, 0.18f), Paint::radial({-0.05f, -0.4f}, 0.24f, m.light, m.base));
  c.save();
  c.translate(0, -0.33f);
  // The canvas has been moved to the medallion's centre, since figure draws around the origin.
  c.stroke(figure(p + 1), {0.075f, LineJoin::Round, LineCap::Round}, shade(m.dark, 0.8f));
  c.restore();
  // Shine.
  within(c, bowl, [&] {
    c.fill(Path().ellipse({-0.3f, -0.4f}, {0.07f, 0.28f}), withAlpha(Color::white(), 0.45f));
  });
  // Drawn outside the clip on purpose of position: its points may reach past the bowl's edge.
  c.fill(Path().star({0.36f, -0.68f}, 4, 0.12f, 0.02f), Color::white());
  return finishUi(c);
}

Picture joystickBase() {
  Canvas c = squareCanvas(256);
  c.fill(Path().circle({0, 0}, 0.98f), withAlpha(hex(0x0a1020), 0.45f));
  c.stroke(Path().circle({0, 0}, 0.93f), {0.07f}, withAlpha(hex(0xd8e8ff), 0.6f));
  c.stroke(Path().circle({0, 0}, 0.8f), {0.02f}, withAlpha(hex(0xd8e8ff), 0.25f));
  // Both ends are the same blue and only the alpha changes, so the middle stays clear and the tint
  // gathers towards the inner ring.
  c.fill(Path().circle({0, 0}, 0.8f), Paint::radial({0, 0}, 0.8f, withAlpha(hex(0x6ab8ff), 0.0f),
                                                    withAlpha(hex(0x6ab8ff), 0.18f)));
  // Arrows to the left and the right: the plane flies sideways only.
  for (int k = 0; k < 2; ++k) {
    // The origin is the canvas centre, so half a turn puts the second arrow exactly opposite the
    // first. Each arrow's tip, at 0.8, touches the thin inner ring.
    c.save();
    c.rotate(k * kPi);
    c.fill(poly({{0.8f, 0}, {0.6f, -0.16f}, {0.6f, 0.16f}}), withAlpha(Color::white(), 0.85f));
    c.restore();
  }
  return finishUi(c);
}

Picture joystickHandle() {
  // Half the pixels of joystickBase at the same pixels per unit, so the handle shows at half the
  // width of the base.
  Canvas c = squareCanvas(128);
  c.fill(Path().circle({0.03f, 0.08f}, 0.88f), Color(0, 0, 0, 0.3f));
  c.fill(Path().circle({0, 0}, 0.9f), ink::outline);
  c.fill(Path().circle({0, 0}, 0.84f),
         Paint::radial({-0.25f, -0.3f}, 1.0f,
                       {{0.0f, hex(0xffffff)}, {0.4f, hex(0xb8c8e0)}, {1.0f, hex(0x4a5a78)}}));
  c.stroke(Path().circle({0, 0}, 0.5f), {0.05f}, withAlpha(hex(0x3a4a68), 0.5f));
  c.fill(Path().ellipse({-0.28f, -0.38f}, {0.28f, 0.16f}), withAlpha(Color::white(), 0.7f));
  return finishUi(c);
}

namespace {
Picture buttonFrameOf(Color face) {
  // Rounded corners of a fixed radius and plain middles: scales cleanly or nine-slices at
  // 40 px from each edge.
  const int w = 256, h = 112;
  // Coordinates here are plain pixels from the top left corner, with no scaling, so the corner
  // radii are true pixel sizes. Inset plus radius is 32 for the outline, rim and face (2 + 30, 7 +
  // 25, 11 + 21), which gives their corners a common centre and an even border. Change an inset
  // and its radius together.
  Canvas c(w, h);
  c.fill(Path().roundRect({4, 10, w - 8.0f, h - 12.0f}, 30), Color(0, 0, 0, 0.35f));
  c.fill(Path().roundRect({2, 2, w - 4.0f, h - 10.0f}, 30), ink::outline);
  // The gradient's ends repeat the rectangle's top and bottom: 7, and 112 - 13 = 99. The face
  // below ends at 93, so the rim is 6 px at the bottom against 4 at the top and looks like a lower
  // lip.
  c.fill(Path().roundRect({7, 7, w - 14.0f, h - 20.0f}, 25),
         Paint::linear({0, 7}, {0, h - 13.0f}, tint(face, 0.3f), shade(face, 0.6f)));
  c.fill(Path().roundRect({11, 11, w - 22.0f, h - 30.0f}, 21),
         Paint::linear({0, 11}, {0, h - 19.0f}, tint(face, 0.15f), face));
  c.fill(Path().roundRect({18, 14, w - 36.0f, (h - 30.0f) * 0.42f}, 16),
         withAlpha(Color::white(), 0.35f));
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}
}  // namespace

Picture buttonFrame() {
  return buttonFrameOf(hex(0xff9a2a));
}

Picture buttonFrameOff() {
  // Light slate: a caption in red or white still stands out on it.
  return buttonFrameOf(hex(0xaab2c0));
}

Picture panelFrame() {
  // Dark glass with a metal rim and bolts in the corners; nine-slices at 64 px.
  const int s = 384;
  Canvas c(s, s);
  // As in the button frame, inset plus radius stays the same, here 44 for each nested shape (4 +
  // 40, 8 + 36, 18 + 26, 22 + 22, 26 + 18). The rounded corners thus end 44 px in, within the 64
  // px slice.
  Rect outer{4, 4, s - 8.0f, s - 8.0f}, inner{18, 18, s - 36.0f, s - 36.0f};
  c.fill(Path().roundRect(outer, 40), ink::outline);
  c.fill(Path().roundRect({8, 8, s - 16.0f, s - 16.0f}, 36),
         Paint::linear({0, 0}, {0, float(s)}, hex(0x9ab0d0), hex(0x3a4a68)));
  // The glass lies over the full metal plate, not over a hole in it. Its alpha of about 0.95
  // therefore lets a trace of metal through, not the scene behind the panel.
  c.fill(Path().roundRect(inner, 26),
         Paint::linear({0, 0}, {0, float(s)}, withAlpha(hex(0x1a2a4a), 0.94f),
                       withAlpha(hex(0x0c1428), 0.96f)));
  c.stroke(Path().roundRect({22, 22, s - 44.0f, s - 44.0f}, 22), {2},
           withAlpha(hex(0x6ab8ff), 0.35f));
  // Fades out by y = 86, the bottom of its rectangle, so the lower rounded corners are not seen.
  c.fill(Path().roundRect({26, 26, s - 52.0f, 60}, 18),
         Paint::linear({0, 26}, {0, 86}, withAlpha(Color::white(), 0.1f),
                       withAlpha(Color::white(), 0)));
  // A bolt reaches 30 + 7 = 37 px from the edges, so it stays within the 64 px corner slice and is
  // not stretched with the panel.
  for (Vec2 b :
       {Vec2{30, 30}, Vec2{s - 30.0f, 30}, Vec2{30, s - 30.0f}, Vec2{s - 30.0f, s - 30.0f}}) {
    c.fill(Path().circle(b, 7), ink::outline);
    // The gradient is placed from b, up and left of each bolt's centre, so all four are lit from
    // the same side.
    c.fill(Path().circle(b, 5.5f), Paint::radial(b - Vec2{2, 2}, 7, hex(0xe8f0ff), hex(0x5a6a88)));
    c.stroke(Path().moveTo(b - Vec2{3, 3}).lineTo(b + Vec2{3, 3}), {1.5f}, hex(0x3a4a68));
  }
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

Picture hudPlate() {
  const int w = 256, h = 96;
  Canvas c(w, h);
  // The two translucent layers add up: the 4 px border has alpha 0.35, while the middle gets 1 -
  // 0.65 * 0.4 = 0.74. That gives the plate a soft edge.
  c.fill(Path().roundRect({2, 2, w - 4.0f, h - 4.0f}, 40), Color(0.02f, 0.04f, 0.1f, 0.35f));
  c.fill(Path().roundRect({6, 6, w - 12.0f, h - 12.0f}, 36), Color(0.02f, 0.04f, 0.1f, 0.6f));
  c.stroke(Path().roundRect({7, 7, w - 14.0f, h - 14.0f}, 35), {2},
           withAlpha(hex(0x9ab0d0), 0.35f));
  return {c.toPixels(), kPpu, {0.5f, 0.5f}};
}

Picture pauseIcon() {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, hex(0x2a8aff));
  embossed(c, [&](Color col) {
    c.fill(Path()
               .roundRect({-0.3f, -0.36f, 0.2f, 0.72f}, 0.06f)
               .roundRect({0.1f, -0.36f, 0.2f, 0.72f}, 0.06f),
           col);
  });
  return finishUi(c);
}

// The pause and exit panels' buttons: play on, back to the menu, leave the game.
Picture resumeIcon() {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, hex(0x2ac06a));
  embossed(c, [&](Color col) {
    // Rounded corners: the triangle's own outline, stroked with round joins.
    Path play = poly({{-0.2f, -0.36f}, {0.38f, 0}, {-0.2f, 0.36f}});
    // The stroke adds 0.05 on each side of the fill. The triangle runs from -0.2 to 0.38 because
    // its centre of gravity, not its box, belongs at the middle: (-0.2 - 0.2 + 0.38) / 3 is nearly
    // 0.
    c.fill(play, col);
    c.stroke(play, {0.1f, LineJoin::Round, LineCap::Round}, col);
  });
  return finishUi(c);
}

Picture homeIcon() {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, hex(0xff9a2a));
  embossed(c, [&](Color col) {
    c.stroke(poly({{-0.46f, -0.02f}, {0, -0.44f}, {0.46f, -0.02f}}),
             {0.12f, LineJoin::Round, LineCap::Round}, col);
    // The door is a notch in the outline between x = -0.08 and 0.08, so the orange face shows
    // through it.
    Path house = Path().polygon({{-0.3f, -0.08f}, {0, -0.34f}, {0.3f, -0.08f}, {0.3f, 0.4f},
                                 {0.08f, 0.4f}, {0.08f, 0.14f}, {-0.08f, 0.14f}, {-0.08f, 0.4f},
                                 {-0.3f, 0.4f}});
    c.fill(house, col);
  });
  return finishUi(c);
}

Picture exitIcon() {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, hex(0xe0403a));
  embossed(c, [&](Color col) {
    // The power sign: an open ring and the bar through its gap.
    c.stroke(Path().arc({0, 0.04f}, {0.36f, 0.36f}, -kPi / 2 + 0.6f, 2 * kPi - 1.2f),
             {0.12f, LineJoin::Round, LineCap::Round}, col);
    // The arc leaves out 1.2 radians around -pi/2, which is straight up as y runs down. Its ends
    // lie 0.36 * sin(0.6) = 0.2 to each side; less 0.06 for the round cap and 0.06 for half the
    // bar, about 0.08 stays clear.
    c.stroke(Path().moveTo({0, -0.46f}).lineTo({0, -0.02f}),
             {0.12f, LineJoin::Round, LineCap::Round}, col);
  });
  return finishUi(c);
}

Picture soundIcon(bool on) {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, on ? hex(0x2ac06a) : hex(0x7a808a));
  embossed(c, [&](Color col) {
    speaker(c, col);
    if (on) {
      // Starting at -0.8 and sweeping 1.6 centres each arc on angle 0, to the right, where the
      // speaker's mouth faces.
      Path waves = Path().arc({0.02f, 0}, {0.18f, 0.18f}, -0.8f, 1.6f);
      waves.add(Path().arc({0.02f, 0}, {0.34f, 0.34f}, -0.8f, 1.6f));
      c.stroke(waves, {0.08f, LineJoin::Round, LineCap::Round}, col);
    }
  });
  if (!on) slash(c);
  return finishUi(c);
}

Picture musicIcon(bool on) {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, on ? hex(0xc05aff) : hex(0x7a808a));
  embossed(c, [&](Color col) {
    // Two quavers joined by a beam.
    c.fill(Path().ellipse({-0.2f, 0.26f}, {0.14f, 0.1f}).ellipse({0.22f, 0.16f}, {0.14f, 0.1f}),
           col);
    // Each stem ends level with the centre of its note head: -0.3 + 0.56 = 0.26 and -0.4 + 0.56 =
    // 0.16. Moving a head means moving its stem and the beam above.
    c.fill(Path().rect({-0.1f, -0.3f, 0.07f, 0.56f}).rect({0.32f, -0.4f, 0.07f, 0.56f}), col);
    c.fill(poly({{-0.1f, -0.3f}, {0.39f, -0.42f}, {0.39f, -0.28f}, {-0.1f, -0.16f}}), col);
  });
  if (!on) slash(c);
  return finishUi(c);
}

// The settings button: a cog on a slate face.
Picture gearIcon() {
  Canvas c = squareCanvas(128);
  roundButton(c, 0.92f, hex(0x2aa0c0));
  embossed(c, [&](Color col) {
    constexpr int kTeeth = 8;
    Path cog;
    for (int i = 0; i < kTeeth * 4; ++i) {
      // Each tooth: two points out at the rim, two in at the root.
      const float a = 2 * kPi * (float(i) - 0.5f) / float(kTeeth * 4);
      const float r = (i % 4 == 1 || i % 4 == 2) ? 0.5f : 0.36f;
      const Vec2 p{r * std::cos(a), r * std::sin(a)};
      if (i == 0) cog.moveTo(p);
      else cog.lineTo(p);
    }
    cog.close();
    cog.circle({0, 0}, 0.15f);
    // Even-odd filling makes the inner circle a hole, as a point there lies inside both outlines.
    // It works whichever way the circle is wound.
    c.fill(cog, col, eng::kit::FillRule::EvenOdd);
  });
  return finishUi(c);
}

// A life in the battle's row: a glossy red heart, or the outline of one lost.
Picture heart(bool full) {
  Canvas c = squareCanvas(96);
  Path h = Path()
               .moveTo({0, 0.8f})
               .cubicTo({-0.5f, 0.45f}, {-0.9f, 0.1f}, {-0.9f, -0.28f})
               .cubicTo({-0.9f, -0.62f}, {-0.62f, -0.82f}, {-0.42f, -0.82f})
               .cubicTo({-0.2f, -0.82f}, {-0.05f, -0.68f}, {0, -0.5f})
               .cubicTo({0.05f, -0.68f}, {0.2f, -0.82f}, {0.42f, -0.82f})
               .cubicTo({0.62f, -0.82f}, {0.9f, -0.62f}, {0.9f, -0.28f})
               .cubicTo({0.9f, 0.1f}, {0.5f, 0.45f}, {0, 0.8f})
               .close();
  c.save();
  // The outline reaches 0.1 beyond the heart's 0.9, right up to the canvas edge; scaling brings it
  // back to 0.92.
  c.scale(0.92f);
  if (full) {
    // The fill comes second and hides the inner half of the stroke, so 0.1 of the outline shows.
    c.stroke(h, {0.2f}, ink::outline);
    c.fill(h, Paint::linear({0, -0.8f}, {0, 0.8f}, hex(0xff6a6a), hex(0xb0141e)));
    c.fill(Path().ellipse({-0.42f, -0.42f}, {0.22f, 0.14f}), withAlpha(Color::white(), 0.55f));
  } else {
    // The fill here is translucent, so the whole dark stroke still shows through. The thinner pale
    // line goes last, along the middle of it, and gives the lost heart its visible edge.
    c.stroke(h, {0.2f}, withAlpha(ink::outline, 0.8f));
    c.fill(h, Color(0.05f, 0.07f, 0.15f, 0.55f));
    c.stroke(h, {0.08f}, withAlpha(hex(0xc8d0e0), 0.8f));
  }
  c.restore();
  return finishUi(c);
}

Picture chest(bool open) {
  Canvas c = squareCanvas(256);
  const Color wood = hex(0xa0582a), woodDark = hex(0x5a2a12);
  const Metal& band = kGold;
  c.fill(Path().ellipse({0, 0.82f}, {0.8f, 0.1f}), Color(0, 0, 0, 0.3f));
  Path box = Path().roundRect({-0.72f, -0.05f, 1.44f, 0.84f}, 0.06f);
  if (open) {
    // Treasure light spills from inside, stars float up.
    c.glow(Path().ellipse({0, -0.1f}, {0.6f, 0.25f}), hex(0xffd040), 0.35f, 1.4f);
    Path inside = Path().polygon({{-0.66f, -0.1f}, {0.66f, -0.1f}, {0.6f, 0.1f}, {-0.6f, 0.1f}});
    Path lid = Path().polygon({{-0.72f, -0.2f}, {0.72f, -0.2f}, {0.62f, -0.75f}, {-0.62f, -0.75f}});
    // Painted from back to front: lid, box, gold, coins, stars. The bands and the lock plate
    // follow below for both states.
    outlineUnder(c, lid, 0.07f);
    c.fill(lid, Paint::linear({0, -0.75f}, {0, -0.2f}, shade(wood, 0.7f), shade(woodDark, 0.9f)));
    c.fill(Path().polygon({{-0.62f, -0.27f}, {0.62f, -0.27f}, {0.55f, -0.68f}, {-0.55f, -0.68f}}),
           shade(woodDark, 0.8f));
    outlineUnder(c, box, 0.07f);
    c.fill(box, Paint::linear({0, -0.05f}, {0, 0.8f}, wood, woodDark));
    c.fill(inside, Paint::linear({0, -0.1f}, {0, 0.1f}, hex(0xfff0a0), hex(0xe09a20)));
    Path coins;
    for (int k = 0; k < 9; ++k)
      coins.circle({-0.5f + k * 0.125f, -0.08f + (k % 2) * 0.05f}, 0.075f);
    // Nine coins run from x = -0.5 to 0.5 in steps of 0.125, less than their width of 0.15, so
    // they overlap into a heap. The fill merges them into one mass; the thin stroke after it
    // brings back each coin's rim.
    c.fill(coins, Paint::linear({0, -0.2f}, {0, 0.1f}, kGold.light, kGold.dark));
    c.stroke(coins, {0.015f}, withAlpha(kGold.dark, 0.8f));
    for (Vec2 s : {Vec2{-0.3f, -0.45f}, Vec2{0.25f, -0.6f}, Vec2{0.05f, -0.85f}}) {
      Path st = Path().star(s, 5, 0.11f, 0.05f);
      c.glow(st, hex(0xfff080), 0.08f, 1.2f);
      c.fill(st, hex(0xffe050));
    }
  } else {
    Path lid;
    lid.moveTo({-0.72f, -0.05f})
        .lineTo({-0.72f, -0.35f})
        .cubicTo({-0.72f, -0.72f}, {0.72f, -0.72f}, {0.72f, -0.35f})
        .lineTo({0.72f, -0.05f})
        .close();
    outlineUnder(c, lid, 0.07f);
    outlineUnder(c, box, 0.07f);
    c.fill(box, Paint::linear({0, -0.05f}, {0, 0.8f}, wood, woodDark));
    c.fill(lid, Paint::linear({0, -0.65f}, {0, -0.05f}, tint(wood, 0.2f), shade(wood, 0.8f)));
    c.stroke(Path().moveTo({-0.72f, -0.05f}).lineTo({0.72f, -0.05f}), {0.05f}, ink::outline);
  }
  // Planks and metal bands.
  Path planks;
  for (float y : {0.22f, 0.5f}) planks.moveTo({-0.7f, y}).lineTo({0.7f, y});
  c.stroke(planks, {0.025f}, withAlpha(woodDark, 0.8f));
  Path bands;
  for (float x : {-0.5f, 0.5f}) bands.rect({x - 0.07f, -0.05f, 0.14f, 0.84f});
  // One gradient spans the whole chest, so the left band falls in its lighter part and the right
  // band in its dark part.
  c.fill(bands, metalAcross(-0.7f, 0.7f, band));
  c.stroke(bands, {0.02f}, ink::outline);
  if (!open) {
    Path lidBands;
    for (float x : {-0.5f, 0.5f}) lidBands.rect({x - 0.07f, -0.62f, 0.14f, 0.57f});
    // The bands' square tops, at -0.62, rise above the curved lid near its sides, so they are
    // clipped to it. The path repeats the closed lid above and has to change with it. The bands
    // end at -0.05, where those of the box begin, and the same gradient limits keep the metal in
    // line across the seam.
    within(c,
           Path()
               .moveTo({-0.72f, -0.05f})
               .lineTo({-0.72f, -0.35f})
               .cubicTo({-0.72f, -0.72f}, {0.72f, -0.72f}, {0.72f, -0.35f})
               .lineTo({0.72f, -0.05f})
               .close(),
           [&] { c.fill(lidBands, metalAcross(-0.7f, 0.7f, band)); });
  }
  // The lock plate.
  Path plate = Path().roundRect({-0.14f, -0.14f, 0.28f, 0.3f}, 0.05f);
  outlineUnder(c, plate, 0.04f);
  c.fill(plate, Paint::linear({0, -0.14f}, {0, 0.16f}, kGold.light, kGold.dark));
  c.fill(Path().circle({0, -0.01f}, 0.04f).rect({-0.015f, -0.01f, 0.03f, 0.1f}), hex(0x3a2008));
  return finishUi(c);
}

Picture lockIcon() {
  Canvas c = squareCanvas(128);
  Path shackle = Path()
                     .moveTo({-0.32f, -0.05f})
                     .lineTo({-0.32f, -0.35f})
                     .cubicTo({-0.32f, -0.8f}, {0.32f, -0.8f}, {0.32f, -0.35f})
                     .lineTo({0.32f, -0.05f});
  // Both strokes end flat at y = -0.05, just below the body's top at -0.1. The body is painted
  // afterwards and covers the ends, so no round caps are needed.
  c.stroke(shackle, {0.26f, LineJoin::Round, LineCap::Butt}, ink::outline);
  c.stroke(shackle, {0.14f, LineJoin::Round, LineCap::Butt}, metalAcross(-0.4f, 0.4f, kSilver));
  Path body = Path().roundRect({-0.55f, -0.1f, 1.1f, 0.86f}, 0.14f);
  outlineUnder(c, body, 0.1f);
  c.fill(body, Paint::linear({0, -0.1f}, {0, 0.76f}, kGold.light, kGold.dark));
  c.fill(Path().roundRect({-0.45f, -0.02f, 0.9f, 0.25f}, 0.1f), withAlpha(Color::white(), 0.3f));
  c.fill(Path()
             .circle({0, 0.28f}, 0.11f)
             .polygon({{-0.06f, 0.3f}, {0.06f, 0.3f}, {0.09f, 0.56f}, {-0.09f, 0.56f}}),
         hex(0x4a2a08));
  return finishUi(c);
}

Picture arrowRight() {
  Canvas c = squareCanvas(128);
  Path arrow = poly({{-0.55f, -0.22f},
                     {0.05f, -0.22f},
                     {0.05f, -0.55f},
                     {0.65f, 0},
                     {0.05f, 0.55f},
                     {0.05f, 0.22f},
                     {-0.55f, 0.22f}});
  c.fill(arrow.transformed(Transform::translate(0.03f, 0.07f)), Color(0, 0, 0, 0.35f));
  // The fill hides the inner half of this stroke, leaving an outline 0.08 wide.
  c.stroke(arrow, {0.16f, LineJoin::Round}, ink::outline);
  c.fill(arrow, Paint::linear({0, -0.55f}, {0, 0.55f}, hex(0xfff2a0), hex(0xf08a1a)));
  within(c, arrow, [&] {
    // The rectangle is wider than the arrow and stops at y = -0.05; the clip cuts it to the
    // arrow's upper half.
    c.fill(Path().rect({-1, -0.6f, 2, 0.55f}), withAlpha(Color::white(), 0.3f));
  });
  return finishUi(c);
}

Picture arrowLeft() {
  // The same arrow turned round, so both stay identical but for the direction.
  Picture right = arrowRight();
  Canvas c(right.pixels.width(), right.pixels.height());
  // Mirrors about the vertical middle: at a width of 128, x becomes 128 - x, so the image stays on
  // the canvas. The finished pixels are flipped, shadow included, so changes to arrowRight carry
  // over by themselves.
  c.drawImage(right.pixels, Transform::mirrorX(right.pixels.width() / 2.0f));
  return {c.toPixels(), right.pixelsPerUnit, right.pivot};
}

Picture appIcon(int px) {
  // A size out of range is painted at the nearest limit rather than refused: 8 gives 16 and 2000
  // gives 1024. The result can thus differ from px, and the log is the only notice.
  int size = std::clamp(px, 16, 1024);
  if (size != px)
    eng::logError("App icon size " + std::to_string(px) + " is out of range, painting " +
                  std::to_string(size));
  Canvas c = squareCanvas(size);
  // Full-bleed square (platforms round the corners themselves): sky, sun burst, the hero plane.
  c.fill(Path().rect({-1, -1, 2, 2}), Paint::linear({0, -1}, {0, 1}, hex(0x1a3a8a), hex(0x4aa8f0)));
  Path rays;
  for (int k = 0; k < 14; ++k) {
    float a = k * 2 * kPi / 14;
    // The rays are 2 long, past the corners at 1.41, so their ends fall outside the picture. The
    // paint fades out at 1.4, almost at the corners.
    rays.polygon({{0, 0},
                  Vec2{std::cos(a - 0.1f), std::sin(a - 0.1f)} * 2,
                  Vec2{std::cos(a + 0.1f), std::sin(a + 0.1f)} * 2});
  }
  c.fill(rays, Paint::radial({0, 0}, 1.4f, withAlpha(Color::white(), 0.25f),
                             withAlpha(Color::white(), 0)));
  c.glow(Path().circle({0, 0}, 0.45f), withAlpha(hex(0xfff0a0), 0.8f), 0.4f, 1);
  Picture hero = plane(0);
  // Makes the plane 1.5 of the canvas's 2 units wide, three quarters of the icon at any size. The
  // height takes the same factor, so the shape is kept.
  float scale = 1.5f / hero.pixels.width();
  c.save();
  c.rotate(0.35f);
  // The right-hand transform applies first: the image's centre moves to the origin in its own
  // pixels, then it shrinks to canvas units. At a width of 256 the left edge goes from 0 to -128
  // to -0.75. The rotation set above therefore turns the plane about its own middle, by about 20
  // degrees.
  c.drawImage(hero.pixels,
              Transform::scale(scale) *
                  Transform::translate(-hero.pixels.width() / 2.0f, -hero.pixels.height() / 2.0f));
  c.restore();
  // Drawn after the restore, so the star is not tilted with the plane.
  Path s = Path().star({0.62f, -0.62f}, 5, 0.22f, 0.1f);
  outlineUnder(c, s, 0.06f);
  c.fill(s, Paint::linear({0.5f, -0.8f}, {0.7f, -0.45f}, kGold.light, kGold.base));
  return finishUi(c);
}

}  // namespace art
