// Colours, paints (gradients sampled into lookup tables) and noise.
#include <algorithm>
#include <cmath>

#include "eng/kit/draw.h"

namespace eng::kit {

// Evaluates colour at a point and makes repeatable noise. Gradient stops are baked once, when a
// paint is built, into a 256-entry table of premultiplied colours; a lookup then turns a point
// into a position along the gradient, picks the nearest entry and divides the alpha back out.
// Shader paints bypass the table and call their stored function. Noise hashes seeded integer
// lattice points, blends between them and sums octaves.
Color hsv(float h, float s, float v, float a) {
  h = (h - std::floor(h)) * 6;
  int i = int(h) % 6;
  float f = h - std::floor(h);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

// ---- Paint ----

void Paint::buildLut(std::vector<GradientStop> stops) {
  // Stable order lets two stops at the same t make a hard edge: with red then blue at 0.5, entries
  // below blend towards red and entries above start from blue.
  std::stable_sort(stops.begin(), stops.end(), [](auto& x, auto& y) { return x.t < y.t; });
  auto lut = std::make_shared<std::vector<Color>>(256);
  auto premul = [](Color c) { return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
  for (int i = 0; i < 256; ++i) {
    float t = i / 255.0f;
    Color c;
    if (stops.empty()) {
      c = Color::clear();
    } else if (t <= stops.front().t) {
      c = premul(stops.front().color);
    } else if (t >= stops.back().t) {
      c = premul(stops.back().color);
    } else {
      // Here t lies strictly between the first and last stop, so there are at least two stops and
      // the search ends in range.
      size_t k = 1;
      while (stops[k].t < t) ++k;
      const GradientStop &s0 = stops[k - 1], &s1 = stops[k];
      float span = s1.t - s0.t;
      // Interpolating premultiplied keeps a fade to transparent from turning grey on the way.
      c = mix(premul(s0.color), premul(s1.color), span > 0 ? (t - s0.t) / span : 1);
    }
    (*lut)[i] = c;
  }
  lut_ = std::move(lut);
}

Paint Paint::linear(Vec2 p0, Vec2 p1, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.p0_ = p0;
  p.p1_ = p1;
  p.buildLut(std::move(stops));
  return p;
}

Paint Paint::radial(Vec2 center, float radius, std::vector<GradientStop> stops) {
  return radial(center, radius, center, std::move(stops));
}

Paint Paint::radial(Vec2 center, float radius, Vec2 focus, std::vector<GradientStop> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.p0_ = center;
  // The floor keeps A in gradientT() below zero, and so its division valid, even for a zero
  // radius.
  p.radius_ = std::max(radius, 1e-6f);
  // A focus on or beyond the rim has no well-defined inside; pull it just within.
  Vec2 off = focus - center;
  float len = off.length(), maxLen = 0.98f * p.radius_;
  p.focus_ = len > maxLen ? center + off * (maxLen / len) : focus;
  p.buildLut(std::move(stops));
  return p;
}

Paint Paint::shader(std::function<Color(Vec2)> fn) {
  Paint p;
  p.kind_ = Kind::Shader;
  p.shader_ = std::make_shared<const std::function<Color(Vec2)>>(std::move(fn));
  return p;
}

float Paint::gradientT(Vec2 p) const {
  if (kind_ == Kind::Linear) {
    Vec2 d = p1_ - p0_;
    float dd = d.x * d.x + d.y * d.y;
    if (dd <= 0) return 0;
    return ((p.x - p0_.x) * d.x + (p.y - p0_.y) * d.y) / dd;
  }
  // t such that p lies on the circle grown from the focus (t = 0) to the outer circle (t = 1).
  Vec2 q = p - focus_, e = p0_ - focus_;
  float A = e.x * e.x + e.y * e.y - radius_ * radius_;  // < 0, the focus is inside
  float qe = q.x * e.x + q.y * e.y, qq = q.x * q.x + q.y * q.y;
  // Root of A*t*t - 2*qe*t + qq = 0 that is not negative, given A < 0. With the focus at the
  // centre, radius 10 and distance 5 this is -50 / -100 = 0.5.
  return (qe - std::sqrt(std::max(0.0f, qe * qe - A * qq))) / A;
}

Color Paint::at(Vec2 local) const {
  switch (kind_) {
    case Kind::Solid:
      return solid_;
    case Kind::Shader:
      return (*shader_)(local);
    default:
      break;
  }
  float t = clampf(gradientT(local), 0, 1);
  Color c = (*lut_)[int(t * 255 + 0.5f)];
  // Fully transparent entries have no colour to recover, and dividing by their alpha would be a
  // division by zero.
  if (c.a <= 0) return Color::clear();
  return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

// ---- Noise ----

float Noise::lattice(int x, int y) const {
  // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way, so a given
  // seed and point keep their value.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed_ * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) * (1.0f / 16777215.0f);
}

float Noise::value(float x, float y, int periodX, int periodY) const {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // In C++ the remainder of a negative number is not positive, hence the second step: -1 with
  // period 4 gives 3. A period of 0 or less turns repetition off.
  auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
  int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
  int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
  float a = lattice(x0, y0), b = lattice(x1, y0), c = lattice(x0, y1), d = lattice(x1, y1);
  float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float Noise::fbm(float x, float y, int octaves, float gain, int periodX, int periodY) const {
  float sum = 0, weight = 1, total = 0, freq = 1;
  for (int o = 0; o < std::max(1, octaves); ++o) {
    // Each octave is offset so the lattice points of successive octaves do not line up.
    float off = 17.31f * o;
    // Periods double along with the frequency, so each octave repeats over the same distance in x
    // and y as the first.
    sum += weight * value(x * freq + off, y * freq + off * 0.7f, periodX << o, periodY << o);
    total += weight;
    weight *= gain;
    freq *= 2;
  }
  return sum / total;
}

uint32_t Rng::next() {
  // Only this step changes the state; the mixing below works on a copy and folds the stronger high
  // bits into the low ones.
  s_ = s_ * 1664525u + 1013904223u;
  uint32_t x = s_;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace eng::kit
