#pragma once
// The drawing kit: vector shapes, gradients, glows and noise painted in code, so the game ships
// its pictures as functions instead of files. A Canvas keeps premultiplied float RGBA while it is
// painted (layers of glow and shading stay exact) and hands out straight RGBA8 at the end.
//
// Coordinates are pixels of the canvas, x to the right, y down, pixel (0, 0) covering [0,1)x[0,1).
// Shapes, gradients and stroke widths are given in local coordinates that the canvas's current
// transform maps to pixels.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "eng/image.h"
#include "eng/math.h"

namespace eng::kit {

constexpr float kPi = 3.14159265358979f;

// ---- colour helpers (straight, non-premultiplied colours) ----

inline Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// Scales r, g, b by factor (below 1 darkens, above 1 lightens, clamped), alpha unchanged.
inline Color shade(Color c, float factor) {
  return {clampf(c.r * factor, 0, 1), clampf(c.g * factor, 0, 1), clampf(c.b * factor, 0, 1), c.a};
}
// Moves r, g, b toward white by t (0..1).
inline Color tint(Color c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
inline Color withAlpha(Color c, float a) {
  return {c.r, c.g, c.b, a};
}
// Hue in turns (0..1), saturation and value 0..1.
Color hsv(float h, float s, float v, float a = 1);

// ---- affine transform ----

// x' = a·x + c·y + e, y' = b·x + d·y + f.
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Transform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Transform translate(Vec2 p) { return translate(p.x, p.y); }
  static Transform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform scale(float s) { return scale(s, s); }
  // Positive angles turn +x toward +y (clockwise on screen, since y points down).
  static Transform rotate(float radians);
  // Reflection across the vertical line x = axisX.
  static Transform mirrorX(float axisX = 0) { return {-1, 0, 0, 1, 2 * axisX, 0}; }

  // (A * B) applies B first, then A.
  Transform operator*(const Transform& o) const;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Transform inverse() const;
  // Mean length scale (square root of the absolute determinant): how wide a local unit is.
  float scaleFactor() const;
};

// ---- paths ----

enum class FillRule { NonZero, EvenOdd };

// Contours of lines and Bézier curves. Curves are flattened when drawn, after the transform, so
// they stay smooth at any scale.
class Path {
 public:
  Path& moveTo(Vec2 p);
  Path& lineTo(Vec2 p);
  Path& quadTo(Vec2 control, Vec2 p);
  Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  // Arc of the ellipse (center, radii) from angle start through sweep (radians, same sense as
  // Transform::rotate). Starts a new contour unless one is open, in which case a line joins it.
  Path& arc(Vec2 center, Vec2 radii, float start, float sweep);
  Path& close();

  // Closed shapes, each its own contour.
  Path& polygon(std::span<const Vec2> points);
  Path& polygon(std::initializer_list<Vec2> points) {
    return polygon(std::span(points.begin(), points.size()));
  }
  // A closed curve through every point (Catmull-Rom), for organic outlines.
  Path& smoothPolygon(std::span<const Vec2> points, float tension = 1);
  Path& smoothPolygon(std::initializer_list<Vec2> points, float tension = 1) {
    return smoothPolygon(std::span(points.begin(), points.size()), tension);
  }
  // An open curve through every point (Catmull-Rom).
  Path& smoothLine(std::span<const Vec2> points, float tension = 1);
  Path& smoothLine(std::initializer_list<Vec2> points, float tension = 1) {
    return smoothLine(std::span(points.begin(), points.size()), tension);
  }
  Path& rect(Rect r);
  Path& roundRect(Rect r, float radius);
  Path& circle(Vec2 center, float radius) { return ellipse(center, {radius, radius}); }
  Path& ellipse(Vec2 center, Vec2 radii);
  // A star with `points` tips; rotation 0 puts the first tip straight up (toward -y).
  Path& star(Vec2 center, int points, float outerRadius, float innerRadius, float rotation = 0);
  Path& add(const Path& other);

  // A copy with every point mapped by t.
  Path transformed(const Transform& t) const;
  // The reflection across x = axisX, with each contour's direction kept as it was, so a shape and
  // its mirror image overlapping on the axis still fill as one under the non-zero rule.
  Path mirroredX(float axisX = 0) const;
  // Appends the mirror image of everything in the path so far: draw one half, get both.
  Path& addMirrorX(float axisX = 0);

  bool empty() const { return contours_.empty(); }
  // A box around every point and control point (so it holds the whole shape).
  Rect bounds() const;

  struct Segment {
    enum Kind : uint8_t { Line, Quad, Cubic } kind;
    Vec2 c1, c2, p;  // controls unused by lines (and c2 by quads)
  };
  struct Contour {
    Vec2 start;
    std::vector<Segment> segments;
    bool closed = false;
  };
  const std::vector<Contour>& contours() const { return contours_; }

  // Polylines of the path under t, curves split until they stray less than tolerance from the
  // true curve. Closed contours do not repeat their first point.
  struct Polyline {
    std::vector<Vec2> points;
    bool closed = false;
  };
  std::vector<Polyline> flatten(const Transform& t, float tolerance) const;

 private:
  Contour& current();
  std::vector<Contour> contours_;
  bool open_ = false;
};

// The outline of a left-right symmetric shape from one half: `half` runs down the right side
// from a point on the axis to another point on the axis; the result adds the mirrored left side.
std::vector<Vec2> symmetricOutline(std::span<const Vec2> half, float axisX = 0);
inline std::vector<Vec2> symmetricOutline(std::initializer_list<Vec2> half, float axisX = 0) {
  return symmetricOutline(std::span(half.begin(), half.size()), axisX);
}

// ---- paint ----

enum class Blend {
  Over,      // source-over
  Add,       // light adds up (clamped): glows, sparks
  Screen,    // like Add but saturates softly
  Multiply,  // darkens by the source colour: shadows that keep the hue below
  Erase,     // removes the destination where the source is opaque
};

struct GradientStop {
  float t;
  Color color;
};

// What a shape is filled with: a colour, a gradient or a per-point function, with a blend mode
// and an opacity. Gradient geometry is in the same local coordinates as the shape.
class Paint {
 public:
  Paint() = default;
  Paint(Color c) : solid_(c) {}  // NOLINT: a colour is the common paint

  static Paint solid(Color c) { return Paint(c); }
  // Colour along the line from p0 (t = 0) to p1 (t = 1), clamped beyond the ends.
  static Paint linear(Vec2 p0, Vec2 p1, std::vector<GradientStop> stops);
  static Paint linear(Vec2 p0, Vec2 p1, Color c0, Color c1) {
    return linear(p0, p1, {{0, c0}, {1, c1}});
  }
  // Colour by distance from center: t = 0 at the centre, 1 at radius. With a focal point other
  // than the center, t = 0 sits at the focus (a highlight placed off-centre on a sphere).
  static Paint radial(Vec2 center, float radius, std::vector<GradientStop> stops);
  static Paint radial(Vec2 center, float radius, Color inner, Color outer) {
    return radial(center, radius, {{0, inner}, {1, outer}});
  }
  static Paint radial(Vec2 center, float radius, Vec2 focus, std::vector<GradientStop> stops);
  // Any colour per local point; slower, for textures.
  static Paint shader(std::function<Color(Vec2)> fn);

  Paint& blend(Blend b) {
    blend_ = b;
    return *this;
  }
  Paint& opacity(float o) {
    opacity_ = o;
    return *this;
  }
  Blend blendMode() const { return blend_; }
  float opacityValue() const { return opacity_; }

  // Straight colour of the paint at a local point, before opacity.
  Color at(Vec2 local) const;

 private:
  friend class Canvas;
  enum class Kind { Solid, Linear, Radial, Shader };
  void buildLut(std::vector<GradientStop> stops);
  float gradientT(Vec2 p) const;

  Kind kind_ = Kind::Solid;
  Color solid_;
  Vec2 p0_, p1_, focus_;
  float radius_ = 1;
  // 256 premultiplied colours sampled from the stops.
  std::shared_ptr<const std::vector<Color>> lut_;
  std::shared_ptr<const std::function<Color(Vec2)>> shader_;
  Blend blend_ = Blend::Over;
  float opacity_ = 1;
};

// ---- strokes ----

enum class LineJoin { Round, Bevel, Miter };
enum class LineCap { Round, Butt, Square };

struct Stroke {
  float width = 1;  // local units
  LineJoin join = LineJoin::Round;
  LineCap cap = LineCap::Round;
  float miterLimit = 4;  // miter length over width beyond which a miter becomes a bevel
};

// ---- noise ----

// Deterministic value noise and fractal sums of it, 0..1. Periodic variants wrap so a picture
// made from them tiles seamlessly.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : seed_(seed) {}

  // Smooth noise on a unit lattice. Periods (in lattice cells, 0 = none) make it repeat.
  float value(float x, float y, int periodX = 0, int periodY = 0) const;
  // Sum of octaves of value(), each at twice the frequency and `gain` times the weight of the
  // previous; periods double with the frequency so the sum keeps repeating.
  float fbm(float x, float y, int octaves, float gain = 0.5f, int periodX = 0,
            int periodY = 0) const;

 private:
  float lattice(int x, int y) const;
  uint32_t seed_;
};

// A small deterministic random generator for scattering details.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t next();
  // Uniform in [lo, hi).
  float range(float lo, float hi) { return lo + (hi - lo) * (next() >> 8) * (1.0f / 16777216.0f); }
  // Whole number in [lo, hi).
  int below(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint32_t(hi - lo)); }

 private:
  uint32_t s_;
};

// ---- canvas ----

class Canvas {
 public:
  Canvas(int width, int height);
  explicit Canvas(const PixelBuffer& pixels);

  int width() const { return w_; }
  int height() const { return h_; }

  // Transform and clip state; restore() returns to the state of the matching save().
  void save();
  void restore();
  void setTransform(const Transform& t) { transform_ = t; }
  const Transform& transform() const { return transform_; }
  // Each applies in local coordinates (after the current transform), like a scene graph child.
  void translate(float x, float y) { transform_ = transform_ * Transform::translate(x, y); }
  void rotate(float radians) { transform_ = transform_ * Transform::rotate(radians); }
  void scale(float sx, float sy) { transform_ = transform_ * Transform::scale(sx, sy); }
  void scale(float s) { scale(s, s); }
  void concat(const Transform& t) { transform_ = transform_ * t; }
  // Later drawing lands only inside the shape (intersected with any clip already set).
  void clip(const Path& path, FillRule rule = FillRule::NonZero);

  // Sets every pixel, ignoring transform and clip.
  void clear(Color c = Color::clear());
  void fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero);
  void stroke(const Path& path, const Stroke& stroke, const Paint& paint);
  // Fills with the shape's coverage blurred by a Gaussian of about `radius` local units: with
  // Blend::Add a glow, with Over a soft shadow. `strength` scales the blurred coverage (clamped
  // to 1), so values above 1 give a brighter, harder halo.
  void blurFill(const Path& path, const Paint& paint, float radius, float strength = 1);
  // A halo of colour around (and over) the shape, added to what is below.
  void glow(const Path& path, Color color, float radius, float strength = 1) {
    blurFill(path, Paint(color).blend(Blend::Add), radius, strength);
  }
  // A halo around a stroked line (a glowing filament, a neon edge).
  void glowStroke(const Path& path, const Stroke& stroke, Color color, float radius,
                  float strength = 1);
  // Draws an image; `placement` maps image pixels to local coordinates. Bilinear sampling.
  void drawImage(const PixelBuffer& image, const Transform& placement = {}, float opacity = 1);
  // The same for an image of width by height pixels whose rows `row(y, pixels)` fills in: a
  // canvas that records (SlicedPainting) asks for them only when it draws, a few at a time, so
  // `row` must hold what it needs by value.
  using ImageRows = std::function<void(int y, Rgba8* pixels)>;
  void drawImage(int width, int height, ImageRows row, const Transform& placement = {},
                 float opacity = 1);

  // Straight colour of one pixel (0 if outside).
  Color pixel(int x, int y) const;
  // The picture as straight RGBA8.
  PixelBuffer toPixels() const;

 private:
  friend class SlicedPainting;
  struct Recording;
  struct Op;
  struct Budget;
  struct Unarmed {};
  Canvas(int width, int height, Unarmed);
  // A canvas that records keeps its calls (with the transform and clip of each) instead of
  // drawing them; reading a pixel draws what it holds first.
  void record(std::unique_ptr<Op> op);
  void drawRecorded() const;
  // The calls as recorded; each also holds the code its immediate form shares.
  struct ClearOp;
  struct ClipOp;
  struct ShapeOp;
  struct BlurOp;
  struct ImageOp;
  // The clip's coverage inside its bounding box; zero everywhere outside it.
  struct ClipMask {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<float> coverage;
  };
  struct State {
    Transform transform;
    std::shared_ptr<const ClipMask> clip;
  };
  // Narrows the span [x0, x1) of row y to the clip. Returns false when none of it is inside;
  // otherwise clipRow[x] is the clip's coverage for x in the span (null when there is no clip).
  bool clipSpan(int y, int& x0, int& x1, const float*& clipRow) const;
  void compositeRow(int y, int x0, int x1, const float* coverage, const Paint& paint,
                    const Transform& inverse);
  // How far a flattened curve may stray from the true one, in pixels.
  float tolerance() const { return 0.05f; }

  int w_, h_;
  // Premultiplied RGBA, row-major; mutable so that a recording canvas can draw when read.
  mutable std::vector<float> px_;
  Transform transform_;
  std::shared_ptr<const ClipMask> clip_;  // null = no clip
  std::vector<State> stack_;
  mutable std::shared_ptr<Recording> rec_;  // null: draws at once
};

// A picture painted a slice at a time, for a thread that must not be held long (a page's only
// one): the painter runs at once, but the first canvas it makes keeps a list of its drawing calls
// instead of drawing them, and its toPixels() gives a stand-in; run() then draws the list a few
// rows of one call at a time. The pixels are the same as painting in one go, byte for byte.
//
//   SlicedPainting s;
//   s.arm();  Picture p = painter();  (s.disarm(p.pixels) says what p holds)
//   while (!s.run(Clock::now() + 3ms)) yield();  p.pixels = s.takePixels();
class SlicedPainting {
 public:
  using Clock = std::chrono::steady_clock;
  SlicedPainting() = default;
  ~SlicedPainting();
  SlicedPainting(const SlicedPainting&) = delete;
  SlicedPainting& operator=(const SlicedPainting&) = delete;

  // The next canvas this thread makes records (until disarm).
  void arm();
  enum class Result {
    Recorded,    // the painter's result is the stand-in: run() draws the picture
    AsIs,        // the painter drew its result itself (it read a pixel back): use it
    PaintAgain,  // the painter used the stand-in in a way only real pixels serve: paint again
  };
  // Ends the recording; `result` is what the painter returned.
  Result disarm(const PixelBuffer& result);
  // Draws until `until` (at least one small piece); true once the picture is done.
  bool run(Clock::time_point until);
  bool done() const;
  PixelBuffer takePixels();

 private:
  friend class Canvas;
  std::shared_ptr<Canvas::Recording> rec_;
  bool armed_ = false;
  bool taken_ = false;     // a canvas was made while armed and records
  bool misused_ = false;   // a canvas was made, or drawn on, after the recording one finished
};

}  // namespace eng::kit
