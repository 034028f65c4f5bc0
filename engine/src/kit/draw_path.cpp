// Transforms, path building and flattening of curves into polylines.
#include <algorithm>
#include <cmath>

#include "eng/kit/draw.h"

namespace eng::kit {

// Builds paths from line, quadratic and cubic segments and turns them into lists of points. Shapes
// such as arcs, stars and smoothed outlines reduce to the basic calls, which append to the last
// contour. A shared flag says whether that contour still takes segments; drawing without an open
// one starts a new contour. Transforming and mirroring act on control points, so curves stay
// curves until flattening maps them through a transform and splits them to a tolerance.
Transform Transform::rotate(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// The product applies o first and this transform second: a scale by 2 times a shift of 3 shifts by
// 6, because o's offset passes through this linear part.
Transform Transform::operator*(const Transform& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

Transform Transform::inverse() const {
  float det = a * d - b * c;
  // A transform that collapses the plane, such as a zero scale, has no inverse; the caller gets a
  // default Transform and no error.
  if (det == 0) return {};
  float inv = 1 / det;
  Transform r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  // The offset is undone through the already inverted linear part, so r.a to r.d must be set
  // first.
  r.e = -(r.a * e + r.c * f);
  r.f = -(r.b * e + r.d * f);
  return r;
}

float Transform::scaleFactor() const {
  // The determinant is the change in area, so its root is an average length scale: factors 4 and 1
  // give 2. Mirroring only flips the sign, which is dropped.
  return std::sqrt(std::fabs(a * d - b * c));
}

// ---- Path ----

Path::Contour& Path::current() {
  // After close(), a new segment continues from the start of the closed contour, not from its last
  // drawn point.
  if (!open_) moveTo(contours_.empty() ? Vec2{} : contours_.back().start);
  return contours_.back();
}

Path& Path::moveTo(Vec2 p) {
  contours_.push_back({p, {}, false});
  open_ = true;
  return *this;
}

Path& Path::lineTo(Vec2 p) {
  current().segments.push_back({Segment::Line, {}, {}, p});
  return *this;
}

Path& Path::quadTo(Vec2 control, Vec2 p) {
  current().segments.push_back({Segment::Quad, control, {}, p});
  return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  current().segments.push_back({Segment::Cubic, c1, c2, p});
  return *this;
}

Path& Path::close() {
  if (open_) {
    contours_.back().closed = true;
    open_ = false;
  }
  return *this;
}

Path& Path::arc(Vec2 center, Vec2 radii, float start, float sweep) {
  auto on = [&](float ang) {
    return Vec2{center.x + radii.x * std::cos(ang), center.y + radii.y * std::sin(ang)};
  };
  // An open contour is joined to the arc by a straight line; roundRect() gets its edges this way.
  if (open_)
    lineTo(on(start));
  else
    moveTo(on(start));
  // Cubic pieces of at most a quarter turn stay within a fraction of a pixel of the true arc.
  int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-4f)));
  // The small slack in the piece count stops rounding from adding a piece: a half turn gives 2 -
  // 0.0001, which rounds up to 2. A negative sweep makes step and k negative, which also turns the
  // handles round.
  float step = sweep / pieces;
  float k = 4.0f / 3.0f * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    float a0 = start + step * i, a1 = a0 + step;
    Vec2 p0 = on(a0), p3 = on(a1);
    Vec2 c1 = p0 + Vec2{-radii.x * std::sin(a0), radii.y * std::cos(a0)} * k;
    Vec2 c2 = p3 - Vec2{-radii.x * std::sin(a1), radii.y * std::cos(a1)} * k;
    cubicTo(c1, c2, p3);
  }
  return *this;
}

Path& Path::polygon(std::span<const Vec2> points) {
  if (points.size() < 2) return *this;
  moveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
  return close();
}

namespace {

// Segments for a curve from its ideal (real) count: broken or huge geometry gives the most, not
// an out-of-range conversion.
int steps(float ideal) {
  if (!(ideal >= 1)) return 1;
  if (ideal >= 256) return 256;
  return int(std::ceil(ideal));
}
// Bézier controls of the Catmull-Rom piece from p1 to p2 with neighbours p0 and p3.
void catmullRomPiece(Path& path, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension) {
  // A Catmull-Rom tangent is half the distance between the neighbours and a Bézier handle is a
  // third of the tangent, hence 1/6 at tension 1. Tension 0 gives straight pieces. The path must
  // already stand at p1.
  float k = tension / 6;
  path.cubicTo(p1 + (p2 - p0) * k, p2 - (p3 - p1) * k, p2);
}
}  // namespace

Path& Path::smoothPolygon(std::span<const Vec2> pts, float tension) {
  size_t n = pts.size();
  if (n < 3) return polygon(pts);
  moveTo(pts[0]);
  // Indices wrap, so the last piece runs back to pts[0] with a matching tangent and the seam is
  // smooth.
  for (size_t i = 0; i < n; ++i)
    catmullRomPiece(*this, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n],
                    tension);
  return close();
}

Path& Path::smoothLine(std::span<const Vec2> pts, float tension) {
  size_t n = pts.size();
  if (n < 2) return *this;
  moveTo(pts[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    // The ends have no outer neighbour, so the end point itself stands in for it.
    Vec2 prev = i == 0 ? pts[0] : pts[i - 1];
    Vec2 next = i + 2 < n ? pts[i + 2] : pts[n - 1];
    catmullRomPiece(*this, prev, pts[i], pts[i + 1], next, tension);
  }
  open_ = false;  // the next shape starts its own contour
  return *this;
}

Path& Path::rect(Rect r) {
  return polygon({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
}

Path& Path::roundRect(Rect r, float radius) {
  // Limits the corners to half the shorter side: a 100 by 20 rectangle asked for radius 50 gets
  // 10.
  float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
  if (rad <= 0) return rect(r);
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // Makes the first arc start a new contour. The other three find it open and add the edges
  // between corners; close() supplies the last one.
  open_ = false;
  arc({x1 - rad, y0 + rad}, {rad, rad}, -kPi / 2, kPi / 2);
  arc({x1 - rad, y1 - rad}, {rad, rad}, 0, kPi / 2);
  arc({x0 + rad, y1 - rad}, {rad, rad}, kPi / 2, kPi / 2);
  arc({x0 + rad, y0 + rad}, {rad, rad}, kPi, kPi / 2);
  return close();
}

Path& Path::ellipse(Vec2 center, Vec2 radii) {
  open_ = false;
  arc(center, radii, 0, 2 * kPi);
  return close();
}

Path& Path::star(Vec2 center, int points, float outerRadius, float innerRadius, float rotation) {
  if (points < 2) return *this;
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate at equal angles, 36 degrees apart for five points. With no
    // rotation the first tip points towards negative y.
    float ang = -kPi / 2 + rotation + kPi * i / points;
    float r = (i % 2 == 0) ? outerRadius : innerRadius;
    pts.push_back({center.x + r * std::cos(ang), center.y + r * std::sin(ang)});
  }
  return polygon(pts);
}

Path& Path::add(const Path& other) {
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  // Without this a following lineTo() would extend the last contour copied in.
  open_ = false;
  return *this;
}

Path Path::transformed(const Transform& t) const {
  Path out = *this;
  for (Contour& c : out.contours_) {
    c.start = t.apply(c.start);
    for (Segment& s : c.segments) {
      // Unused controls of lines and quads are mapped too, which does no harm because readers
      // check the kind first.
      s.c1 = t.apply(s.c1);
      s.c2 = t.apply(s.c2);
      s.p = t.apply(s.p);
    }
  }
  out.open_ = false;
  return out;
}

Path Path::mirroredX(float axisX) const {
  Path mirrored = transformed(Transform::mirrorX(axisX));
  // A reflection flips every contour's direction; walking each backwards flips it back.
  for (Contour& c : mirrored.contours_) {
    if (c.segments.empty()) continue;
    // The contour A, B, C becomes C, B, A: it starts at the old end and each segment now ends
    // where it used to begin. Cubics must also swap their controls.
    Contour rev{c.segments.back().p, {}, c.closed};
    for (size_t i = c.segments.size(); i-- > 0;) {
      const Segment& s = c.segments[i];
      Vec2 from = i == 0 ? c.start : c.segments[i - 1].p;
      switch (s.kind) {
        case Segment::Line:
          rev.segments.push_back({Segment::Line, {}, {}, from});
          break;
        case Segment::Quad:
          rev.segments.push_back({Segment::Quad, s.c1, {}, from});
          break;
        case Segment::Cubic:
          rev.segments.push_back({Segment::Cubic, s.c2, s.c1, from});
          break;
      }
    }
    c = std::move(rev);
  }
  return mirrored;
}

Path& Path::addMirrorX(float axisX) {
  return add(mirroredX(axisX));
}

Rect Path::bounds() const {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  auto grow = [&](Vec2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  };
  for (const Contour& c : contours_) {
    grow(c.start);
    for (const Segment& s : c.segments) {
      grow(s.p);
      // Controls count as well, so the box encloses the curve but can be larger: a quad from (0,0)
      // to (10,0) with control (5,10) reports height 10 while the curve reaches 5.
      if (s.kind != Segment::Line) grow(s.c1);
      if (s.kind == Segment::Cubic) grow(s.c2);
    }
  }
  // With no contours the starting limits are still inverted, and an empty path gives a default
  // Rect.
  if (x0 > x1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Path::Polyline> Path::flatten(const Transform& t, float tolerance) const {
  std::vector<Polyline> out;
  float tol = std::max(tolerance, 1e-3f);
  for (const Contour& c : contours_) {
    Polyline line;
    line.closed = c.closed;
    Vec2 last = t.apply(c.start);
    line.points.push_back(last);
    auto push = [&](Vec2 p) {
      Vec2 d = p - line.points.back();
      // Drops near-duplicate points, measured from the last one kept, so that neighbouring points
      // do not coincide.
      if (std::fabs(d.x) + std::fabs(d.y) > 1e-5f) line.points.push_back(p);
    };
    for (const Segment& s : c.segments) {
      Vec2 p = t.apply(s.p);
      if (s.kind == Segment::Line) {
        push(p);
      } else if (s.kind == Segment::Quad) {
        Vec2 q = t.apply(s.c1);
        // Chord error of n even steps is |p0 - 2c + p1| / (4 n²).
        float dd = (last - q * 2 + p).length();
        // Measured after the transform, so the tolerance is in output units. For example dd = 16
        // and tol = 0.25 give 4 steps.
        int n = steps(std::sqrt(dd / (4 * tol)));
        for (int i = 1; i <= n; ++i) {
          float u = float(i) / n, v = 1 - u;
          push(last * (v * v) + q * (2 * u * v) + p * (u * u));
        }
      } else {
        Vec2 c1 = t.apply(s.c1), c2 = t.apply(s.c2);
        // Chord error of n even steps is at most 3/4 of the largest second difference over n².
        float dd = std::max((last - c1 * 2 + c2).length(), (c1 - c2 * 2 + p).length());
        int n = steps(std::sqrt(0.75f * dd / tol));
        for (int i = 1; i <= n; ++i) {
          float u = float(i) / n, v = 1 - u;
          push(last * (v * v * v) + c1 * (3 * u * v * v) + c2 * (3 * u * u * v) + p * (u * u * u));
        }
      }
      // Continues from the exact end point, which push() may have dropped as a duplicate.
      last = p;
    }
    // The closed flag already implies the final edge, so a repeated start point is removed; a lone
    // point is kept.
    if (line.closed && line.points.size() > 1) {
      Vec2 d = line.points.back() - line.points.front();
      if (std::fabs(d.x) + std::fabs(d.y) <= 1e-5f) line.points.pop_back();
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<Vec2> symmetricOutline(std::span<const Vec2> half, float axisX) {
  std::vector<Vec2> out(half.begin(), half.end());
  if (half.size() < 2) return out;
  // Walk back up the left side; the end points on the axis are shared, not repeated.
  size_t first = std::fabs(half.back().x - axisX) < 1e-6f ? half.size() - 1 : half.size();
  size_t last = std::fabs(half.front().x - axisX) < 1e-6f ? 1 : 0;
  // Runs backwards so the outline stays in one continuous order. For (0,0), (2,1), (0,3) and axis
  // 0, first is 2 and last is 1, so only (-2,1) is added.
  for (size_t i = first; i-- > last;) out.push_back({2 * axisX - half[i].x, half[i].y});
  return out;
}

}  // namespace eng::kit
