// The canvas: scanline rasterising with anti-aliasing, compositing, strokes, blur and images.
#include <algorithm>
#include <cmath>
#include <memory>

#include "eng/kit/draw.h"

namespace eng::kit {

namespace {

// Vertical samples per pixel row; across a row coverage is exact, so 16 rows of samples give
// 16 grey levels on near-horizontal edges and smooth ones elsewhere.
constexpr int kSubRows = 16;

struct Edge {
  float x0, y0, y1, dxdy;
  int dir;
};

struct IntRect {
  int x0, y0, x1, y1;  // max exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

void buildEdges(const std::vector<Path::Polyline>& lines, std::vector<Edge>& edges) {
  edges.clear();
  for (const Path::Polyline& l : lines) {
    size_t n = l.points.size();
    if (n < 2) continue;
    // Filling treats every contour as closed, open or not.
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = l.points[i], b = l.points[(i + 1) % n];
      // Horizontal edges cross no sample row; broken ones (NaN, infinity) are left out whole.
      if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      edges.push_back({a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y), dir});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
}

IntRect boundsOf(const std::vector<Path::Polyline>& lines) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Path::Polyline& l : lines)
    for (Vec2 p : l.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  if (x0 > x1) return {0, 0, 0, 0};
  auto lo = [](float v) { return int(std::floor(std::max(v, -1e8f))); };
  auto hi = [](float v) { return int(std::ceil(std::min(v, 1e8f))); };
  return {lo(x0), lo(y0), hi(x1), hi(y1)};
}

IntRect intersect(IntRect a, IntRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An edge crossing the current sample row, with its x there.
struct Active {
  float x, x0, y0, y1, dxdy;
  int dir;
};

// Scratch rows reused across calls: pictures are made of thousands of small fills. A shader
// paint may itself draw, so each nesting depth has its own set.
struct Scan;
struct Scratch;
Scratch& enterScratch();
void leaveScratch();
struct Nest {
  Scratch& s;
  Nest() : s(enterScratch()) {}
  ~Nest() { leaveScratch(); }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
};

// A shape's coverage, worked out one pixel row after another from its top. The scan may stop
// after any row and go on later: what it carries from row to row (the edges crossing the current
// one, in order) is kept, so rows drawn in bands are the rows drawn at once.
struct Scan {
  std::vector<Edge> edges;
  std::vector<Active> active;
  size_t next = 0;
  IntRect box{0, 0, 0, 0};
  int y = 0;
  FillRule rule = FillRule::NonZero;

  // False when no row of the shape lies inside clip (done() from then on).
  bool begin(const std::vector<Path::Polyline>& lines, FillRule r, IntRect clip) {
    box = intersect(boundsOf(lines), clip);
    active.clear();
    next = 0;
    rule = r;
    y = box.y1;
    if (box.empty()) return false;
    buildEdges(lines, edges);
    if (edges.empty()) return false;
    y = box.y0;
    return true;
  }
  bool done() const { return y >= box.y1; }
  int width() const { return box.x1 - box.x0; }

  // Calls span(y, x0, x1, coverage) for each row from the current one up to yEnd (exclusive),
  // with coverage[i] the covered fraction of pixel x0 + i. (Through a plain pointer: one copy of
  // the scan serves every kind of call.)
  struct Span {
    void* to;
    void (*call)(void*, int y, int x0, int x1, const float* coverage);
    template <class F>
    static Span of(F& f) {
      return {&f, [](void* to, int y, int x0, int x1, const float* coverage) {
                (*static_cast<F*>(to))(y, x0, x1, coverage);
              }};
    }
  };
  void rows(int yEnd, Scratch& scratch, Span span);
  template <class F>
  void rows(int yEnd, Scratch& scratch, F&& f) {
    rows(yEnd, scratch, Span::of(f));
  }
};

struct Scratch {
  std::vector<float> cover, delta, row;
  Scan scan;  // for shapes drawn at once
};

thread_local std::vector<std::unique_ptr<Scratch>> tScratch;
thread_local size_t tDepth = 0;

Scratch& enterScratch() {
  if (tScratch.size() <= tDepth) tScratch.push_back(std::make_unique<Scratch>());
  return *tScratch[tDepth++];
}
void leaveScratch() {
  --tDepth;
}

void Scan::rows(int yEnd, Scratch& scratch, Span span) {
  if (done()) return;
  const int width = box.x1 - box.x0;
  auto& cover = scratch.cover;
  auto& delta = scratch.delta;
  auto& row = scratch.row;
  cover.assign(width + 1, 0.0f);
  delta.assign(width + 1, 0.0f);
  row.resize(width);
  const float weight = 1.0f / kSubRows;
  const float left = float(box.x0), right = float(box.x1);
  const int end = std::min(yEnd, box.y1);

  for (; y < end; ++y) {
    int lo = width, hi = 0;
    for (int s = 0; s < kSubRows; ++s) {
      float sy = y + (s + 0.5f) / kSubRows;
      while (next < edges.size() && edges[next].y0 <= sy) {
        const Edge& e = edges[next++];
        active.push_back({0, e.x0, e.y0, e.y1, e.dxdy, e.dir});
      }
      // Drop finished edges and place the rest on this sample row. The list stays ordered
      // by x from one sample row to the next, so re-sorting it is nearly free.
      size_t keep = 0;
      for (size_t i = 0; i < active.size(); ++i) {
        Active a = active[i];
        if (a.y1 <= sy) continue;
        a.x = a.x0 + (sy - a.y0) * a.dxdy;
        active[keep++] = a;
      }
      active.resize(keep);
      if (keep < 2) continue;
      for (size_t i = 1; i < keep; ++i) {
        Active a = active[i];
        size_t j = i;
        for (; j > 0 && active[j - 1].x > a.x; --j) active[j] = active[j - 1];
        active[j] = a;
      }
      auto& xs = active;
      int winding = 0;
      float start = 0;
      for (const Active& c : xs) {
        bool wasIn = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        winding += rule == FillRule::NonZero ? c.dir : 1;
        bool isIn = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        if (!wasIn && isIn) {
          start = c.x;
        } else if (wasIn && !isIn) {
          float xa = std::clamp(start, left, right) - left;
          float xb = std::clamp(c.x, left, right) - left;
          if (xb <= xa) continue;
          int ia = int(xa), ib = int(xb);
          if (ia == ib) {
            cover[ia] += (xb - xa) * weight;
          } else {
            cover[ia] += (ia + 1 - xa) * weight;
            delta[ia + 1] += weight;
            delta[ib] -= weight;
            cover[ib] += (xb - ib) * weight;
          }
          lo = std::min(lo, ia);
          hi = std::max(hi, std::min(ib + 1, width));
        }
      }
    }
    if (lo >= hi) continue;
    float run = 0;
    for (int i = lo; i < hi; ++i) {
      run += delta[i];
      row[i] = std::clamp(run + cover[i], 0.0f, 1.0f);
    }
    std::fill(cover.begin() + lo, cover.begin() + hi + 1, 0.0f);
    std::fill(delta.begin() + lo, delta.begin() + hi + 1, 0.0f);
    span.call(span.to, y, box.x0 + lo, box.x0 + hi, row.data() + lo);
  }
}

// Every row of the shape inside clip at once (see Scan::rows).
template <class Span>
void rasterize(const std::vector<Path::Polyline>& lines, FillRule rule, IntRect clip, Span&& span) {
  Nest nest;
  Scan& scan = nest.s.scan;
  if (scan.begin(lines, rule, clip)) scan.rows(scan.box.y1, nest.s, span);
}

Color premultiply(Color c) {
  return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void orientPositive(std::vector<Vec2>& poly) {
  float area = 0;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
}

void addCircle(std::vector<Path::Polyline>& out, Vec2 c, float r, float tol) {
  int n = 8;
  if (r > tol) n = int(std::ceil(kPi / std::acos(std::max(-1.0f, 1 - tol / r))));
  n = std::clamp(n, 8, 96);
  Path::Polyline pl{{}, true};
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    pl.points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  orientPositive(pl.points);
  out.push_back(std::move(pl));
}

void addPiece(std::vector<Path::Polyline>& out, std::vector<Vec2> pts) {
  orientPositive(pts);
  out.push_back({std::move(pts), true});
}

// The outline of a stroke as many small polygons wound the same way: their union under the
// non-zero rule is the stroke, and overlaps at joins are not painted twice.
std::vector<Path::Polyline> strokeOutline(const std::vector<Path::Polyline>& lines, float hw,
                                          const Stroke& st, float curveTol, float circleTol) {
  const float tol = circleTol;
  std::vector<Path::Polyline> out;
  auto perp = [](Vec2 d) { return Vec2{-d.y, d.x}; };
  auto unit = [](Vec2 d) { return d / std::max(d.length(), 1e-12f); };
  for (const Path::Polyline& l : lines) {
    const std::vector<Vec2>& p = l.points;
    size_t n = p.size();
    if (n == 0) continue;
    if (n == 1) {
      if (st.cap == LineCap::Round) addCircle(out, p[0], hw, tol);
      continue;
    }
    size_t segs = l.closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
      Vec2 a = p[i], b = p[(i + 1) % n];
      Vec2 d = unit(b - a);
      if (!l.closed && st.cap == LineCap::Square) {
        if (i == 0) a = a - d * hw;
        if (i == segs - 1) b = b + d * hw;
      }
      Vec2 nrm = perp(d) * hw;
      addPiece(out, {a + nrm, b + nrm, b - nrm, a - nrm});
    }
    // Joins where two segments meet.
    size_t first = l.closed ? 0 : 1, last = l.closed ? n : n - 1;
    for (size_t i = first; i < last; ++i) {
      Vec2 v = p[i], prev = p[(i + n - 1) % n], nxt = p[(i + 1) % n];
      Vec2 d0 = unit(v - prev), d1 = unit(nxt - v);
      float cross = d0.x * d1.y - d0.y * d1.x, dot = d0.x * d1.x + d0.y * d1.y;
      if (std::fabs(cross) < 1e-6f && dot > 0) continue;  // straight on
      Vec2 n0 = perp(d0) * hw, n1 = perp(d1) * hw;
      if (cross > 0) {
        n0 = n0 * -1;
        n1 = n1 * -1;
      }
      float cosHalf = std::sqrt(std::max(0.0f, (1 + dot) / 2));
      // A bevel is within tolerance of a round join at shallow turns, and much cheaper.
      bool roundNeeded = hw * (1 - cosHalf) > curveTol;
      if (st.join == LineJoin::Round && roundNeeded) {
        addCircle(out, v, hw, tol);
      } else if (st.join == LineJoin::Miter && cosHalf > 1e-3f && 1 / cosHalf <= st.miterLimit) {
        Vec2 m = v + unit(n0 + n1) * (hw / cosHalf);
        addPiece(out, {v, v + n0, m, v + n1});
      } else {
        addPiece(out, {v, v + n0, v + n1});
      }
    }
    if (!l.closed && st.cap == LineCap::Round) {
      addCircle(out, p[0], hw, tol);
      addCircle(out, p[n - 1], hw, tol);
    }
  }
  return out;
}

// Three box blurs in a row come close to a Gaussian of the given sigma.
void boxBlur3(std::vector<float>& img, int w, int h, float sigma) {
  if (sigma < 0.4f) return;
  int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  const float inv = 1.0f / (2 * r + 1);
  std::vector<float> tmp(w), out(img.size()), sums(w);
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < h; ++y) {
      float* row = img.data() + size_t(y) * w;
      float sum = 0;
      for (int i = 0; i <= r && i < w; ++i) sum += row[i];
      for (int i = 0; i < w; ++i) {
        tmp[i] = sum * inv;
        if (i + r + 1 < w) sum += row[i + r + 1];
        if (i - r >= 0) sum -= row[i - r];
      }
      std::copy(tmp.begin(), tmp.end(), row);
    }
    // Down the columns with one running sum per column, a row at a time, so memory is read in
    // order instead of one column at a time.
    std::fill(sums.begin(), sums.end(), 0.0f);
    auto addRow = [&](int y, float sign) {
      const float* row = img.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) sums[x] += sign * row[x];
    };
    for (int i = 0; i <= r && i < h; ++i) addRow(i, 1);
    for (int y = 0; y < h; ++y) {
      float* o = out.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) o[x] = sums[x] * inv;
      if (y + r + 1 < h) addRow(y + r + 1, 1);
      if (y - r >= 0) addRow(y - r, -1);
    }
    img.swap(out);
  }
}

// How much work a slice may do between two looks at the clock, in units of about one pixel
// composited: the clock is read rarely, and a slice stops within a few tens of microseconds.
constexpr int64_t kLookEvery = 2048;

}  // namespace

// ---- painting in slices ----

struct Canvas::Budget {
  SlicedPainting::Clock::time_point until;
  int64_t sinceLook = 0;
  bool over = false;
  // Counts work done; true once the slice's time is up (looked at every kLookEvery units).
  bool spend(int64_t units) {
    sinceLook += units;
    if (sinceLook < kLookEvery) return over;
    sinceLook = 0;
    over = SlicedPainting::Clock::now() >= until;
    return over;
  }
};

// One drawing call as recorded, with the transform and clip it was made under; drawn later on
// the canvas the recording draws into, in pieces.
struct Canvas::Op {
  Transform transform;
  std::shared_ptr<const ClipMask> clip;
  virtual ~Op() = default;
  // Draws the next piece on c, whose transform and clip are this call's; true once all drawn.
  virtual bool step(Canvas& c, Budget& b) = 0;
};

struct Canvas::Recording {
  int w = 0, h = 0;
  std::vector<std::unique_ptr<Op>> ops;
  size_t next = 0;
  std::unique_ptr<Canvas> target;  // made when drawing begins
  bool finished = false;           // toPixels gave the stand-in: the painter is done with it
  bool misused = false;            // drawn on or read after that
  const Rgba8* standIn = nullptr;
  PixelBuffer out;
  int outRow = 0;
  bool done = false;

  // Draws the calls, then converts the picture, until the budget is spent; true once done.
  bool draw(Budget& b);
};

namespace {
thread_local SlicedPainting* tArmed = nullptr;
}  // namespace

Canvas::Canvas(int width, int height) : w_(std::max(0, width)), h_(std::max(0, height)) {
  if (SlicedPainting* s = tArmed) {
    if (!s->taken_) {
      s->taken_ = true;
      rec_ = std::make_shared<Recording>();
      rec_->w = w_;
      rec_->h = h_;
      s->rec_ = rec_;
      return;
    }
    // A canvas made after the recording one finished may draw its stand-in.
    if (s->rec_ && s->rec_->finished) s->misused_ = true;
  }
  px_.assign(size_t(w_) * h_ * 4, 0.0f);
}

Canvas::Canvas(int width, int height, Unarmed)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(size_t(w_) * h_ * 4, 0.0f) {}

Canvas::Canvas(const PixelBuffer& pixels) : Canvas(pixels.width(), pixels.height(), Unarmed{}) {
  if (SlicedPainting* s = tArmed; s && s->rec_ && s->rec_->finished) s->misused_ = true;
  const Rgba8* src = pixels.data();
  for (size_t i = 0, n = size_t(w_) * h_; i < n; ++i) {
    float a = src[i].a / 255.0f;
    px_[i * 4 + 0] = src[i].r / 255.0f * a;
    px_[i * 4 + 1] = src[i].g / 255.0f * a;
    px_[i * 4 + 2] = src[i].b / 255.0f * a;
    px_[i * 4 + 3] = a;
  }
}

void Canvas::record(std::unique_ptr<Op> op) {
  if (rec_->finished) {
    rec_->misused = true;
    return;
  }
  op->transform = transform_;
  op->clip = clip_;
  rec_->ops.push_back(std::move(op));
}

void Canvas::drawRecorded() const {
  if (!rec_) return;
  std::shared_ptr<Recording> rec = std::move(rec_);
  rec_ = nullptr;
  if (rec->finished) {
    rec->misused = true;
    px_.assign(size_t(w_) * h_ * 4, 0.0f);
    return;
  }
  Budget endless{SlicedPainting::Clock::time_point::max()};
  while (rec->next < rec->ops.size() || !rec->target) {
    if (!rec->target) rec->target.reset(new Canvas(w_, h_, Unarmed{}));
    if (rec->next >= rec->ops.size()) break;
    Op& op = *rec->ops[rec->next];
    rec->target->transform_ = op.transform;
    rec->target->clip_ = op.clip;
    if (op.step(*rec->target, endless)) rec->ops[rec->next++].reset();
  }
  px_ = std::move(rec->target->px_);
  rec->target.reset();
}

namespace {

void toRgba8(const float* px, Rgba8* dst, size_t from, size_t to) {
  auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  for (size_t i = from; i < to; ++i) {
    const float* p = px + i * 4;
    float a = std::min(p[3], 1.0f);
    if (a <= 0) {
      dst[i] = {};
      continue;
    }
    float inv = a >= 1 ? 1 : 1 / a;
    dst[i] = {byte(p[0] * inv), byte(p[1] * inv), byte(p[2] * inv), byte(a)};
  }
}

}  // namespace

bool Canvas::Recording::draw(Budget& b) {
  if (done) return true;
  if (!target) {
    target.reset(new Canvas(w, h, Unarmed{}));
    if (b.spend(int64_t(w) * h / 8)) return false;
  }
  while (next < ops.size()) {
    Op& op = *ops[next];
    target->transform_ = op.transform;
    target->clip_ = op.clip;
    if (!op.step(*target, b)) return false;
    ops[next++].reset();
    if (b.spend(16)) return false;
  }
  if (out.empty()) {
    out = PixelBuffer(w, h);
    if (b.spend(int64_t(w) * h / 8)) return false;
  }
  const int rowsAtOnce = std::max(1, int(kLookEvery / std::max(1, w)));
  while (outRow < h) {
    int end = std::min(h, outRow + rowsAtOnce);
    toRgba8(target->px_.data(), out.data(), size_t(outRow) * w, size_t(end) * w);
    outRow = end;
    if (outRow < h && b.spend(int64_t(rowsAtOnce) * w)) return false;
  }
  target.reset();
  ops.clear();
  done = true;
  return true;
}

SlicedPainting::~SlicedPainting() {
  if (tArmed == this) tArmed = nullptr;
}

void SlicedPainting::arm() {
  rec_.reset();
  taken_ = misused_ = false;
  armed_ = true;
  tArmed = this;
}

SlicedPainting::Result SlicedPainting::disarm(const PixelBuffer& result) {
  if (tArmed == this) tArmed = nullptr;
  armed_ = false;
  if (!taken_ || !rec_) return Result::AsIs;
  if (misused_ || rec_->misused) {
    rec_.reset();
    return Result::PaintAgain;
  }
  // Not finished: the painter read it back (so it drew itself) or gave something else.
  if (!rec_->finished) {
    rec_.reset();
    return Result::AsIs;
  }
  if (result.data() == rec_->standIn && result.width() == 1 && result.height() == 1)
    return Result::Recorded;
  rec_.reset();
  return Result::PaintAgain;
}

bool SlicedPainting::run(Clock::time_point until) {
  if (!rec_) return true;
  Canvas::Budget b{until};
  return rec_->draw(b);
}

bool SlicedPainting::done() const {
  return !rec_ || rec_->done;
}

PixelBuffer SlicedPainting::takePixels() {
  if (!rec_) return {};
  Canvas::Budget endless{Clock::time_point::max()};
  rec_->draw(endless);
  PixelBuffer out = std::move(rec_->out);
  rec_.reset();
  return out;
}

// ---- the canvas ----

void Canvas::save() {
  stack_.push_back({transform_, clip_});
}

void Canvas::restore() {
  if (stack_.empty()) return;
  transform_ = stack_.back().transform;
  clip_ = stack_.back().clip;
  stack_.pop_back();
}

bool Canvas::clipSpan(int y, int& x0, int& x1, const float*& clipRow) const {
  clipRow = nullptr;
  if (!clip_) return x0 < x1;
  const ClipMask& m = *clip_;
  if (y < m.y0 || y >= m.y1) return false;
  x0 = std::max(x0, m.x0);
  x1 = std::min(x1, m.x1);
  clipRow = m.coverage.data() + size_t(y - m.y0) * (m.x1 - m.x0) - m.x0;
  return x0 < x1;
}

// A clip's mask, worked out as its rows are scanned: the calls recorded under the clip hold the
// same mask, filled in by the time they draw.
struct Canvas::ClipOp : Op {
  Path path;
  FillRule rule = FillRule::NonZero;
  std::shared_ptr<ClipMask> mask;
  Scan scan;
  bool begun = false;

  static bool begin(const Canvas& c, const Path& path, FillRule rule, ClipMask& mask, Scan& scan) {
    auto lines = path.flatten(c.transform_, c.tolerance());
    IntRect box = intersect(boundsOf(lines), {0, 0, c.w_, c.h_});
    if (c.clip_) box = intersect(box, {c.clip_->x0, c.clip_->y0, c.clip_->x1, c.clip_->y1});
    if (box.empty()) return false;
    mask.x0 = box.x0, mask.y0 = box.y0, mask.x1 = box.x1, mask.y1 = box.y1;
    mask.coverage.assign(size_t(box.x1 - box.x0) * (box.y1 - box.y0), 0.0f);
    return scan.begin(lines, rule, box);
  }
  static void row(const Canvas& c, ClipMask& mask, int y, int x0, int x1, const float* cov) {
    const int bw = mask.x1 - mask.x0;
    float* out = mask.coverage.data() + size_t(y - mask.y0) * bw - mask.x0;
    const float* old = nullptr;
    int cx0 = x0, cx1 = x1;
    if (!c.clipSpan(y, cx0, cx1, old)) return;
    for (int x = cx0; x < cx1; ++x) out[x] = cov[x - x0] * (old ? old[x] : 1.0f);
  }

  bool step(Canvas& c, Budget& b) override {
    if (!begun) {
      begun = true;
      bool any = begin(c, path, rule, *mask, scan);
      path = Path();
      if (!any) return true;
      if (b.spend(int64_t(scan.edges.size()) * 4 + 64)) return scan.done();
    }
    const int rowsAtOnce = std::max(1, int(kLookEvery / std::max(1, scan.width())));
    while (!scan.done()) {
      Nest nest;
      scan.rows(scan.y + rowsAtOnce, nest.s, [&](int y, int x0, int x1, const float* cov) {
        row(c, *mask, y, x0, x1, cov);
      });
      if (b.spend(int64_t(rowsAtOnce) * scan.width())) return scan.done();
    }
    return true;
  }
};

void Canvas::clip(const Path& path, FillRule rule) {
  auto mask = std::make_shared<ClipMask>();
  if (rec_) {
    auto op = std::make_unique<ClipOp>();
    op->path = path;
    op->rule = rule;
    op->mask = mask;
    record(std::move(op));
    clip_ = std::move(mask);
    return;
  }
  Nest nest;
  Scan& scan = nest.s.scan;
  if (ClipOp::begin(*this, path, rule, *mask, scan))
    scan.rows(scan.box.y1, nest.s, [&](int y, int x0, int x1, const float* cov) {
      ClipOp::row(*this, *mask, y, x0, x1, cov);
    });
  clip_ = std::move(mask);
}

struct Canvas::ClearOp : Op {
  Color color;
  int y = 0;

  static void rows(Canvas& c, Color color, int y0, int y1) {
    Color p = premultiply(color);
    for (size_t i = size_t(y0) * c.w_, n = size_t(y1) * c.w_; i < n; ++i) {
      c.px_[i * 4 + 0] = p.r;
      c.px_[i * 4 + 1] = p.g;
      c.px_[i * 4 + 2] = p.b;
      c.px_[i * 4 + 3] = p.a;
    }
  }
  bool step(Canvas& c, Budget& b) override {
    const int rowsAtOnce = std::max(1, int(kLookEvery / std::max(1, c.w_)));
    while (y < c.h_) {
      int end = std::min(c.h_, y + rowsAtOnce);
      rows(c, color, y, end);
      y = end;
      if (y < c.h_ && b.spend(int64_t(rowsAtOnce) * c.w_)) return false;
    }
    return true;
  }
};

void Canvas::clear(Color c) {
  if (rec_) {
    auto op = std::make_unique<ClearOp>();
    op->color = c;
    return record(std::move(op));
  }
  ClearOp::rows(*this, c, 0, h_);
}

namespace {

// Blends one premultiplied source colour, already scaled by coverage, into a pixel.
template <Blend B>
inline void blendPixel(float* d, float sr, float sg, float sb, float sa) {
  if constexpr (B == Blend::Over) {
    float k = 1 - sa;
    d[0] = sr + d[0] * k;
    d[1] = sg + d[1] * k;
    d[2] = sb + d[2] * k;
    d[3] = sa + d[3] * k;
  } else if constexpr (B == Blend::Add) {
    d[0] = std::min(1.0f, d[0] + sr);
    d[1] = std::min(1.0f, d[1] + sg);
    d[2] = std::min(1.0f, d[2] + sb);
    d[3] = std::min(1.0f, d[3] + sa);
  } else if constexpr (B == Blend::Screen) {
    d[0] += sr - d[0] * sr;
    d[1] += sg - d[1] * sg;
    d[2] += sb - d[2] * sb;
    d[3] += sa - d[3] * sa;
  } else if constexpr (B == Blend::Multiply) {
    float da = d[3];
    d[0] = sr * d[0] + sr * (1 - da) + d[0] * (1 - sa);
    d[1] = sg * d[1] + sg * (1 - da) + d[1] * (1 - sa);
    d[2] = sb * d[2] + sb * (1 - da) + d[2] * (1 - sa);
    d[3] = sa + da * (1 - sa);
  } else {
    float k = 1 - sa;
    d[0] *= k;
    d[1] *= k;
    d[2] *= k;
    d[3] *= k;
  }
}

// One row of a fill: colour from `source(local)`, weight from coverage, opacity and clip.
template <Blend B, class Source>
void blendRow(float* d, int x0, int x1, const float* cov, const float* clipRow, float opacity,
              Vec2 local, Vec2 step, Source&& source) {
  for (int x = x0; x < x1; ++x, d += 4, local = local + step) {
    float c = cov[x] * opacity;
    if (clipRow) c *= clipRow[x];
    if (c <= 0) continue;
    Color s = source(local);
    blendPixel<B>(d, s.r * c, s.g * c, s.b * c, s.a * c);
  }
}

template <class Source>
void blendRowAs(Blend b, float* d, int x0, int x1, const float* cov, const float* clipRow,
                float opacity, Vec2 local, Vec2 step, Source&& source) {
  switch (b) {
    case Blend::Over:
      return blendRow<Blend::Over>(d, x0, x1, cov, clipRow, opacity, local, step, source);
    case Blend::Add:
      return blendRow<Blend::Add>(d, x0, x1, cov, clipRow, opacity, local, step, source);
    case Blend::Screen:
      return blendRow<Blend::Screen>(d, x0, x1, cov, clipRow, opacity, local, step, source);
    case Blend::Multiply:
      return blendRow<Blend::Multiply>(d, x0, x1, cov, clipRow, opacity, local, step, source);
    case Blend::Erase:
      return blendRow<Blend::Erase>(d, x0, x1, cov, clipRow, opacity, local, step, source);
  }
}

}  // namespace

void Canvas::compositeRow(int y, int x0, int x1, const float* coverage, const Paint& paint,
                          const Transform& inverse) {
  const float* cov = coverage - x0;  // indexed by x
  const float* clipRow;
  if (!clipSpan(y, x0, x1, clipRow)) return;
  float* d = px_.data() + (size_t(y) * w_ + x0) * 4;
  // The local point of the first pixel centre and its step per pixel.
  Vec2 local = inverse.apply({x0 + 0.5f, y + 0.5f});
  Vec2 step{inverse.a, inverse.b};
  const float opacity = paint.opacity_;
  // Kind and blend are chosen once per row, so the inner loop has no branches but coverage.
  switch (paint.kind_) {
    case Paint::Kind::Solid: {
      Color solid = premultiply(paint.solid_);
      blendRowAs(paint.blend_, d, x0, x1, cov, clipRow, opacity, local, step,
                 [solid](Vec2) { return solid; });
      break;
    }
    case Paint::Kind::Shader: {
      const auto& fn = *paint.shader_;
      blendRowAs(paint.blend_, d, x0, x1, cov, clipRow, opacity, local, step,
                 [&fn](Vec2 p) { return premultiply(fn(p)); });
      break;
    }
    case Paint::Kind::Linear: {
      const Color* lut = paint.lut_->data();
      Vec2 dir = paint.p1_ - paint.p0_, p0 = paint.p0_;
      float dd = dir.x * dir.x + dir.y * dir.y;
      Vec2 g = dd > 0 ? dir / dd : Vec2{};
      blendRowAs(paint.blend_, d, x0, x1, cov, clipRow, opacity, local, step, [=](Vec2 p) {
        return lut[int(clampf((p.x - p0.x) * g.x + (p.y - p0.y) * g.y, 0, 1) * 255 + 0.5f)];
      });
      break;
    }
    case Paint::Kind::Radial: {
      // The same solve as Paint::gradientT, with the per-paint terms taken out of the loop.
      const Color* lut = paint.lut_->data();
      Vec2 f = paint.focus_, e = paint.p0_ - paint.focus_;
      float A = e.x * e.x + e.y * e.y - paint.radius_ * paint.radius_, invA = 1 / A;
      blendRowAs(paint.blend_, d, x0, x1, cov, clipRow, opacity, local, step, [=](Vec2 p) {
        Vec2 q = p - f;
        float qe = q.x * e.x + q.y * e.y, qq = q.x * q.x + q.y * q.y;
        float t = (qe - std::sqrt(std::max(0.0f, qe * qe - A * qq))) * invA;
        return lut[int(clampf(t, 0, 1) * 255 + 0.5f)];
      });
      break;
    }
  }
}


// A fill or a stroke: the shape's outline in pixels, then its rows.
struct Canvas::ShapeOp : Op {
  Path path;
  Paint paint;
  FillRule rule = FillRule::NonZero;
  bool stroked = false;
  Stroke st;
  Scan scan;
  Transform inv;
  bool begun = false;

  // The outline to fill under the canvas's transform; none for a stroke of no width.
  static std::vector<Path::Polyline> lines(const Canvas& c, const Path& path, bool stroked,
                                           const Stroke& st) {
    if (!stroked) return path.flatten(c.transform_, c.tolerance());
    float hw = st.width * c.transform_.scaleFactor() / 2;
    if (hw <= 0) return {};
    // Curves along a stroke may be flattened more coarsely than a fill's outline without
    // showing; its round caps and joins keep the fine tolerance, being small circles.
    const float curveTol = c.tolerance() * 2.5f;
    return strokeOutline(path.flatten(c.transform_, curveTol), hw, st, curveTol, c.tolerance());
  }

  bool step(Canvas& c, Budget& b) override {
    if (!begun) {
      begun = true;
      inv = c.transform_.inverse();
      bool any = scan.begin(lines(c, path, stroked, st), stroked ? FillRule::NonZero : rule,
                            {0, 0, c.w_, c.h_});
      path = Path();
      if (!any) return true;
      if (b.spend(int64_t(scan.edges.size()) * 4 + 64)) return scan.done();
    }
    // A paint worked out per pixel costs about ten plain ones.
    const int64_t perPixel = paint.kind_ == Paint::Kind::Shader ? 10 : 1;
    const int rowsAtOnce = std::max(1, int(kLookEvery / (perPixel * std::max(1, scan.width()))));
    while (!scan.done()) {
      Nest nest;
      scan.rows(scan.y + rowsAtOnce, nest.s, [&](int y, int x0, int x1, const float* cov) {
        c.compositeRow(y, x0, x1, cov, paint, inv);
      });
      if (b.spend(int64_t(rowsAtOnce) * scan.width() * perPixel)) return scan.done();
    }
    return true;
  }
};

void Canvas::fill(const Path& path, const Paint& paint, FillRule rule) {
  if (rec_) {
    auto op = std::make_unique<ShapeOp>();
    op->path = path;
    op->paint = paint;
    op->rule = rule;
    return record(std::move(op));
  }
  Transform inv = transform_.inverse();
  rasterize(
      path.flatten(transform_, tolerance()), rule, {0, 0, w_, h_},
      [&](int y, int x0, int x1, const float* cov) { compositeRow(y, x0, x1, cov, paint, inv); });
}

void Canvas::stroke(const Path& path, const Stroke& st, const Paint& paint) {
  if (st.width * transform_.scaleFactor() / 2 <= 0) return;
  if (rec_) {
    auto op = std::make_unique<ShapeOp>();
    op->path = path;
    op->paint = paint;
    op->stroked = true;
    op->st = st;
    return record(std::move(op));
  }
  Transform inv = transform_.inverse();
  rasterize(
      ShapeOp::lines(*this, path, true, st), FillRule::NonZero, {0, 0, w_, h_},
      [&](int y, int x0, int x1, const float* cov) { compositeRow(y, x0, x1, cov, paint, inv); });
}

// A blurred fill or stroke: the blurred mask at once (a blur needs all of it), then its rows.
struct Canvas::BlurOp : Op {
  struct Mask {
    IntRect cells{0, 0, 0, 0}, vis{0, 0, 0, 0};
    int f = 1, mw = 0, mh = 0;
    std::vector<float> mask, row, both, weight;
    std::vector<int> cellOf;
  };
  Path path;
  Paint paint;
  bool stroked = false;
  Stroke st;
  float radius = 0, strength = 1;
  std::unique_ptr<Mask> m;
  Transform inv;
  int y = 0;

  static std::vector<Path::Polyline> lines(const Canvas& c, const Path& path, bool stroked,
                                           const Stroke& st) {
    // Blurring hides any flattening error below a pixel.
    const float tol = c.tolerance() * 8;
    if (!stroked) return path.flatten(c.transform_, tol);
    float hw = st.width * c.transform_.scaleFactor() / 2;
    if (hw <= 0) return {};
    return strokeOutline(path.flatten(c.transform_, tol), hw, st, tol, tol);
  }

  // The blurred coverage; false when none of it reaches the canvas.
  static bool makeMask(const Canvas& c, const std::vector<Path::Polyline>& lines, float radius,
                       Mask& m) {
    // Past a third of the canvas a halo is flat across it anyway; the cap bounds the mask's size.
    float sigma = std::clamp(radius * c.transform_.scaleFactor() / 2, 0.0f,
                             std::max(c.w_, c.h_) / 3.0f + 1);
    int pad = int(std::ceil(3 * sigma)) + 1;
    const int w_ = c.w_, h_ = c.h_;
    // Shapes just off the canvas still spill light onto it, so the mask reaches past the edges.
    IntRect box = intersect(boundsOf(lines), {-pad, -pad, w_ + pad, h_ + pad});
    box = intersect({box.x0 - pad, box.y0 - pad, box.x1 + pad, box.y1 + pad},
                    {-pad, -pad, w_ + pad, h_ + pad});
    IntRect vis = intersect(box, {0, 0, w_, h_});
    if (box.empty() || vis.empty()) return false;
    // A wide blur keeps no fine detail, so it is worked out on a coarser grid of f x f pixel
    // cells and sampled back up: the same halo for a fraction of the work.
    const int f = sigma >= 12 ? 4 : (sigma >= 4 ? 2 : 1);
    auto down = [f](int v) { return v >= 0 ? v / f : -((-v + f - 1) / f); };
    IntRect cells{down(box.x0), down(box.y0), down(box.x1 - 1) + 1, down(box.y1 - 1) + 1};
    std::vector<Path::Polyline> coarse = lines;
    for (Path::Polyline& l : coarse)
      for (Vec2& p : l.points) p = p / float(f);
    const int mw = cells.x1 - cells.x0, mh = cells.y1 - cells.y0;
    std::vector<float> mask(size_t(mw) * mh, 0.0f);
    rasterize(coarse, FillRule::NonZero, cells, [&](int y, int x0, int x1, const float* cov) {
      std::copy(cov, cov + (x1 - x0), mask.begin() + size_t(y - cells.y0) * mw + (x0 - cells.x0));
    });
    boxBlur3(mask, mw, mh, sigma / f);
    m.cells = cells;
    m.vis = vis;
    m.f = f;
    m.mw = mw;
    m.mh = mh;
    m.mask = std::move(mask);
    // Upsampling: blend two mask rows into one (with a clamped cell on each side), then across.
    m.row.assign(vis.x1 - vis.x0, 0.0f);
    m.both.assign(mw + 2, 0.0f);
    m.weight.assign(vis.x1 - vis.x0, 0.0f);
    m.cellOf.assign(vis.x1 - vis.x0, 0);
    for (int x = vis.x0; x < vis.x1; ++x) {
      float u = (x + 0.5f) / f - 0.5f - cells.x0;
      int cx = std::clamp(int(std::floor(u)), -1, mw - 1);
      m.cellOf[x - vis.x0] = cx + 1;
      m.weight[x - vis.x0] = std::clamp(u - cx, 0.0f, 1.0f);
    }
    return true;
  }

  static void rows(Canvas& c, Mask& m, int y0, int y1, const Paint& paint, float strength,
                   const Transform& inv) {
    const int f = m.f, mw = m.mw, mh = m.mh;
    for (int y = std::max(y0, m.vis.y0); y < std::min(y1, m.vis.y1); ++y) {
      float v = (y + 0.5f) / f - 0.5f - m.cells.y0;
      int cy = int(std::floor(v));
      float ay = v - cy;
      const float* r0 = m.mask.data() + size_t(std::clamp(cy, 0, mh - 1)) * mw;
      const float* r1 = m.mask.data() + size_t(std::clamp(cy + 1, 0, mh - 1)) * mw;
      float peak = 0;
      for (int i = 0; i < mw; ++i) {
        m.both[i + 1] = r0[i] + (r1[i] - r0[i]) * ay;
        peak = std::max(peak, m.both[i + 1]);
      }
      if (peak <= 0) continue;
      m.both[0] = m.both[1];
      m.both[mw + 1] = m.both[mw];
      for (size_t i = 0; i < m.row.size(); ++i) {
        const float* bb = m.both.data() + m.cellOf[i];
        m.row[i] = std::min(1.0f, (bb[0] + (bb[1] - bb[0]) * m.weight[i]) * strength);
      }
      c.compositeRow(y, m.vis.x0, m.vis.x1, m.row.data(), paint, inv);
    }
  }

  // The whole of it at once.
  static void draw(Canvas& c, const std::vector<Path::Polyline>& lines, const Paint& paint,
                   float radius, float strength) {
    Mask m;
    if (!makeMask(c, lines, radius, m)) return;
    rows(c, m, m.vis.y0, m.vis.y1, paint, strength, c.transform_.inverse());
  }

  bool step(Canvas& c, Budget& b) override {
    if (!m) {
      m = std::make_unique<Mask>();
      bool any = makeMask(c, lines(c, path, stroked, st), radius, *m);
      path = Path();
      if (!any) return true;
      inv = c.transform_.inverse();
      y = m->vis.y0;
      if (b.spend(int64_t(m->mw) * m->mh * 8 + 64)) return false;
    }
    const int64_t width = m->vis.x1 - m->vis.x0 + m->mw;
    const int rowsAtOnce = std::max(1, int(kLookEvery / std::max<int64_t>(1, width)));
    while (y < m->vis.y1) {
      int end = std::min(m->vis.y1, y + rowsAtOnce);
      rows(c, *m, y, end, paint, strength, inv);
      y = end;
      if (y < m->vis.y1 && b.spend(int64_t(rowsAtOnce) * width)) return false;
    }
    return true;
  }
};

void Canvas::blurFill(const Path& path, const Paint& paint, float radius, float strength) {
  if (rec_) {
    auto op = std::make_unique<BlurOp>();
    op->path = path;
    op->paint = paint;
    op->radius = radius;
    op->strength = strength;
    return record(std::move(op));
  }
  BlurOp::draw(*this, BlurOp::lines(*this, path, false, {}), paint, radius, strength);
}

void Canvas::glowStroke(const Path& path, const Stroke& st, Color color, float radius,
                        float strength) {
  if (st.width * transform_.scaleFactor() / 2 <= 0) return;
  if (rec_) {
    auto op = std::make_unique<BlurOp>();
    op->path = path;
    op->paint = Paint(color).blend(Blend::Add);
    op->stroked = true;
    op->st = st;
    op->radius = radius;
    op->strength = strength;
    return record(std::move(op));
  }
  BlurOp::draw(*this, BlurOp::lines(*this, path, true, st), Paint(color).blend(Blend::Add), radius,
               strength);
}

// An image: its texels premultiplied (made row by row first, when a function makes them), then
// the rows it covers.
struct Canvas::ImageOp : Op {
  struct Draw {
    std::vector<float> tex;
    int iw = 0, ih = 0;
    float opacity = 1;
    Transform inv;
    bool upright = false;
    std::vector<int> column;
    std::vector<float> columnWeight, texRow;
    Scan scan;
  };
  PixelBuffer image;
  ImageRows makeRow;
  int rowsMade = 0;
  Transform placement;
  float opacity = 1;
  std::unique_ptr<Draw> d;

  // Prepares the drawing of image under placement; false when nothing of it shows.
  static bool begin(const Canvas& c, const PixelBuffer& image, const Transform& placement,
                    float opacity, Draw& d) {
    if (image.empty()) return false;
    Transform toDevice = c.transform_ * placement;
    d.inv = toDevice.inverse();
    d.opacity = opacity;
    const int iw = d.iw = image.width(), ih = d.ih = image.height();
    Path frame;
    frame.rect({0, 0, float(iw), float(ih)});
    // Premultiply once; bilinear filtering then blends texels without dark fringes.
    d.tex.resize(size_t(iw) * ih * 4);
    const Rgba8* src = image.data();
    for (size_t i = 0, n = size_t(iw) * ih; i < n; ++i) {
      float a = src[i].a * (1 / 255.0f);
      d.tex[i * 4 + 0] = src[i].r * (1 / 255.0f) * a;
      d.tex[i * 4 + 1] = src[i].g * (1 / 255.0f) * a;
      d.tex[i * 4 + 2] = src[i].b * (1 / 255.0f) * a;
      d.tex[i * 4 + 3] = a;
    }
    // Scaled but not turned (the usual case): the texel row and the column weights are the same
    // along a row and down a column, so they are worked out once.
    const Transform& inv = d.inv;
    d.upright = inv.b == 0 && inv.c == 0;
    if (d.upright) {
      d.column.resize(c.w_);
      d.columnWeight.resize(c.w_);
      d.texRow.resize(size_t(iw) * 4);
      for (int x = 0; x < c.w_; ++x) {
        float u = inv.a * (x + 0.5f) + inv.e - 0.5f;
        float fu = std::floor(u);
        d.column[x] = int(std::clamp(fu, -1.0f, float(iw - 1)));
        d.columnWeight[x] = fu < 0 ? 1.0f : (fu >= iw - 1 ? 0.0f : u - fu);
      }
    }
    return d.scan.begin(frame.flatten(toDevice, c.tolerance()), FillRule::NonZero,
                        {0, 0, c.w_, c.h_});
  }

  static void span(Canvas& c, Draw& d, int y, int x0, int x1, const float* coverage) {
    const float* cov = coverage - x0;
    const float* clipRow;
    if (!c.clipSpan(y, x0, x1, clipRow)) return;
    const Transform& inv = d.inv;
    const int iw = d.iw, ih = d.ih;
    const float opacity = d.opacity;
    const std::vector<float>& tex = d.tex;
    if (d.upright) {
      float v = inv.d * (y + 0.5f) + inv.f - 0.5f;
      int ty = int(std::floor(v));
      float ay = v - ty;
      const float* r0 = tex.data() + size_t(std::clamp(ty, 0, ih - 1)) * iw * 4;
      const float* r1 = tex.data() + size_t(std::clamp(ty + 1, 0, ih - 1)) * iw * 4;
      std::vector<float>& texRow = d.texRow;
      for (size_t i = 0; i < texRow.size(); ++i) texRow[i] = r0[i] + (r1[i] - r0[i]) * ay;
      float* dst = c.px_.data() + (size_t(y) * c.w_ + x0) * 4;
      for (int x = x0; x < x1; ++x, dst += 4) {
        float k = cov[x] * opacity * (clipRow ? clipRow[x] : 1.0f);
        if (k <= 0) continue;
        int t0 = std::max(d.column[x], 0), t1 = std::min(d.column[x] + 1, iw - 1);
        const float* a = texRow.data() + size_t(t0) * 4;
        const float* b = texRow.data() + size_t(t1) * 4;
        float wb = d.columnWeight[x];
        float sv[4];
        for (int q = 0; q < 4; ++q) sv[q] = (a[q] + (b[q] - a[q]) * wb) * k;
        float keep = 1 - sv[3];
        for (int q = 0; q < 4; ++q) dst[q] = sv[q] + dst[q] * keep;
      }
      return;
    }
    // Texel space of the first pixel centre, shifted so texel centres sit on integers.
    Vec2 u = inv.apply({x0 + 0.5f, y + 0.5f}) - Vec2{0.5f, 0.5f};
    float* dst = c.px_.data() + (size_t(y) * c.w_ + x0) * 4;
    for (int x = x0; x < x1; ++x, dst += 4, u.x += inv.a, u.y += inv.b) {
      float k = cov[x] * opacity * (clipRow ? clipRow[x] : 1.0f);
      if (k <= 0) continue;
      float fx = std::floor(u.x), fy = std::floor(u.y);
      float ax = u.x - fx, ay = u.y - fy;
      // Samples past the border repeat it; the frame's own coverage smooths the edge.
      int tx0 = std::clamp(int(fx), 0, iw - 1), tx1 = std::clamp(int(fx) + 1, 0, iw - 1);
      int ty0 = std::clamp(int(fy), 0, ih - 1), ty1 = std::clamp(int(fy) + 1, 0, ih - 1);
      const float* p00 = tex.data() + (size_t(ty0) * iw + tx0) * 4;
      const float* p10 = tex.data() + (size_t(ty0) * iw + tx1) * 4;
      const float* p01 = tex.data() + (size_t(ty1) * iw + tx0) * 4;
      const float* p11 = tex.data() + (size_t(ty1) * iw + tx1) * 4;
      float w00 = (1 - ax) * (1 - ay) * k, w10 = ax * (1 - ay) * k, w01 = (1 - ax) * ay * k,
            w11 = ax * ay * k;
      float sv[4];
      for (int q = 0; q < 4; ++q)
        sv[q] = p00[q] * w00 + p10[q] * w10 + p01[q] * w01 + p11[q] * w11;
      float keep = 1 - sv[3];
      for (int q = 0; q < 4; ++q) dst[q] = sv[q] + dst[q] * keep;
    }
  }

  static void draw(Canvas& c, const PixelBuffer& image, const Transform& placement,
                   float opacity) {
    Draw d;
    if (!begin(c, image, placement, opacity, d)) return;
    Nest nest;
    d.scan.rows(d.scan.box.y1, nest.s, [&](int y, int x0, int x1, const float* cov) {
      span(c, d, y, x0, x1, cov);
    });
  }

  bool step(Canvas& c, Budget& b) override {
    // Rows a function makes cost about as much as a few dozen pixels drawn each.
    constexpr int64_t kMadePixel = 48;
    if (makeRow) {
      const int w = image.width(), h = image.height();
      const int rowsAtOnce = std::max(1, int(kLookEvery / (kMadePixel * std::max(1, w))));
      while (rowsMade < h) {
        int end = std::min(h, rowsMade + rowsAtOnce);
        for (; rowsMade < end; ++rowsMade) makeRow(rowsMade, image.data() + size_t(rowsMade) * w);
        if (b.spend(int64_t(rowsAtOnce) * w * kMadePixel)) return false;
      }
      makeRow = nullptr;
    }
    if (!d) {
      d = std::make_unique<Draw>();
      bool any = begin(c, image, placement, opacity, *d);
      image = PixelBuffer();
      if (!any) return true;
      if (b.spend(int64_t(d->iw) * d->ih + 64)) return d->scan.done();
    }
    const int rowsAtOnce = std::max(1, int(kLookEvery / std::max(1, d->scan.width())));
    while (!d->scan.done()) {
      Nest nest;
      d->scan.rows(d->scan.y + rowsAtOnce, nest.s, [&](int y, int x0, int x1, const float* cov) {
        span(c, *d, y, x0, x1, cov);
      });
      if (b.spend(int64_t(rowsAtOnce) * d->scan.width())) return d->scan.done();
    }
    return true;
  }
};

void Canvas::drawImage(const PixelBuffer& image, const Transform& placement, float opacity) {
  if (image.empty()) return;
  if (rec_) {
    auto op = std::make_unique<ImageOp>();
    op->image = image;
    op->placement = placement;
    op->opacity = opacity;
    return record(std::move(op));
  }
  ImageOp::draw(*this, image, placement, opacity);
}

void Canvas::drawImage(int width, int height, ImageRows row, const Transform& placement,
                       float opacity) {
  if (width <= 0 || height <= 0 || !row) return;
  if (rec_) {
    auto op = std::make_unique<ImageOp>();
    op->image = PixelBuffer(width, height);
    op->makeRow = std::move(row);
    op->placement = placement;
    op->opacity = opacity;
    return record(std::move(op));
  }
  PixelBuffer image(width, height);
  for (int y = 0; y < height; ++y) row(y, image.data() + size_t(y) * width);
  ImageOp::draw(*this, image, placement, opacity);
}

Color Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::clear();
  drawRecorded();
  const float* p = px_.data() + (size_t(y) * w_ + x) * 4;
  float a = std::min(p[3], 1.0f);
  if (a <= 0) return Color::clear();
  return {std::min(p[0] / a, 1.0f), std::min(p[1] / a, 1.0f), std::min(p[2] / a, 1.0f), a};
}

PixelBuffer Canvas::toPixels() const {
  if (rec_) {
    // The recording's stand-in: SlicedPainting draws the picture.
    if (rec_->finished) {
      rec_->misused = true;
      return {};
    }
    rec_->finished = true;
    PixelBuffer standIn(1, 1);
    rec_->standIn = standIn.data();
    return standIn;
  }
  PixelBuffer out(w_, h_);
  toRgba8(px_.data(), out.data(), 0, size_t(w_) * h_);
  return out;
}

}  // namespace eng::kit
