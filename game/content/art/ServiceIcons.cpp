// The menu's buttons that reach outside the game: sharing its link and the privacy page. Both wear
// the reminder's blue badge and gold rim, so the three services read as one family.
#include "game/content/art/Shading.h"

namespace art {
namespace {

using eng::kit::LineCap;
using eng::kit::LineJoin;

// A badge on a px-square canvas drawn in -1..1; `emblem` paints the white sign (and its shadow).
template <class Fn>
Picture badge(int px, Fn&& emblem) {
  Canvas c(px, px);
  c.translate(px / 2.0f, px / 2.0f);
  c.scale(px / 2.0f);
  const Path face = Path().circle({0, 0}, 0.9f);
  c.fill(Path().circle({0.03f, 0.07f}, 0.92f), Color(0, 0, 0, 0.35f));
  c.fill(face, Paint::linear({0, -0.9f}, {0, 0.9f}, hex(0x3c7ee0), hex(0x0b1440)));
  c.stroke(face, eng::kit::Stroke{0.09f}, Paint::solid(hex(0xf2b630)));
  c.save();
  c.translate(0.02f, 0.05f);
  emblem(c, Color(0, 0, 0, 0.4f));
  c.restore();
  emblem(c, Color::white());
  return {c.toPixels(), 100, {0.5f, 0.5f}};
}

}  // namespace

Picture shareIcon() {
  return badge(128, [](Canvas& c, Color col) {
    // Three nodes, one handing on to two.
    const Vec2 from{-0.3f, 0}, up{0.3f, -0.32f}, down{0.3f, 0.32f};
    Path links;
    links.moveTo(up).lineTo(from).lineTo(down);
    c.stroke(links, {0.09f, LineJoin::Round, LineCap::Round}, col);
    c.fill(Path().circle(from, 0.15f).circle(up, 0.15f).circle(down, 0.15f), col);
  });
}

Picture privacyIcon() {
  return badge(128, [](Canvas& c, Color col) {
    // A shield with a tick: what is kept stays with the player.
    const Path shield = smooth({{0, -0.52f}, {0.42f, -0.36f}, {0.38f, 0.12f}, {0, 0.52f},
                                {-0.38f, 0.12f}, {-0.42f, -0.36f}});
    c.stroke(shield, {0.08f, LineJoin::Round, LineCap::Round}, col);
    Path tick;
    tick.moveTo({-0.18f, 0}).lineTo({-0.04f, 0.15f}).lineTo({0.2f, -0.14f});
    c.stroke(tick, {0.09f, LineJoin::Round, LineCap::Round}, col);
  });
}

}  // namespace art
