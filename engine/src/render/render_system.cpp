#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "eng/graphics.h"
#include "eng/log.h"
#include "sdl_canvas.h"

namespace eng {

Viewport letterbox(int dw, int dh) {
  dw = std::max(1, dw);
  dh = std::max(1, dh);
  // Wider than 9:16: full height, bars left and right; otherwise full width, bars above and below.
  if (int64_t(dw) * 16 > int64_t(dh) * 9) {
    int w = std::max(1, int(std::lround(dh * 9.0 / 16.0)));
    return {(dw - w) / 2, 0, w, dh};
  }
  int h = std::max(1, int(std::lround(dw * 16.0 / 9.0)));
  return {0, (dh - h) / 2, dw, h};
}

struct RenderSystem::Backend {
  SDL_Surface* surface = nullptr;  // offscreen target, owned with its renderer
  SDL_Renderer* ownedRenderer = nullptr;
  std::unique_ptr<detail::SdlCanvas> canvas;

  ~Backend() {
    canvas.reset();
    if (ownedRenderer) SDL_DestroyRenderer(ownedRenderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

namespace {

struct DrawItem {
  int order;
  float z;
  int kind;  // trails (0) under sprites (1) at equal order and depth
  size_t seq;
  Component* component;
};

// World to game-view pixels for one camera, y down.
struct CameraMapping {
  float cx, cy, ppu, halfW, halfH;
  SDL_FPoint operator()(Vec2 w) const {
    return {(w.x - cx) * ppu + halfW, halfH - (w.y - cy) * ppu};
  }
};

// Trails that follow one another in the drawing order go to the renderer as one batch of triangles.
struct TrailBatch {
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  std::vector<TrailRenderer::Point> pts;  // scratch

  void flush(detail::SdlCanvas& canvas) {
    canvas.drawTriangles(verts, idx, blend);
    verts.clear();
    idx.clear();
  }
};

void addTrail(detail::SdlCanvas& canvas, TrailBatch& batch, const TrailRenderer& t,
              const CameraMapping& map) {
  // The ribbon runs from the oldest point to the object's current position.
  auto& pts = batch.pts;
  pts.assign(t.points().begin(), t.points().end());
  Vec2 head = t.transform().position().xy();
  if (pts.empty() || (pts.back().position - head).length() > 1e-6f) pts.push_back({head, 0});
  if (pts.size() < 2 || !(t.time() > 0)) return;
  const Material& m = *t.material();
  SDL_BlendMode blend =
      m.kind() == MaterialKind::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (blend != batch.blend) {
    batch.flush(canvas);
    batch.blend = blend;
  }
  Color base = t.color();
  if (m.kind() == MaterialKind::Flash) {
    base = {1, 1, 1, base.a};
  } else {
    Color mc = m.color();
    base = {base.r * mc.r, base.g * mc.g, base.b * mc.b, base.a * mc.a};
  }
  size_t n = pts.size();
  int first = int(batch.verts.size());
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[i > 0 ? i - 1 : 0].position, b = pts[i + 1 < n ? i + 1 : n - 1].position;
    Vec2 d = b - a;
    float len = d.length();
    Vec2 normal = len > 1e-6f ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
    float f = clampf(pts[i].age / t.time(), 0, 1);
    float halfWidth = 0.5f * (t.startWidth() + (t.endWidth() - t.startWidth()) * f);
    Color c = base;
    c.a *= 1 - f;
    SDL_Color sc = detail::toSdl(c);
    Vec2 p = pts[i].position;
    batch.verts.push_back({map(p + normal * halfWidth), sc, {0, 0}});
    batch.verts.push_back({map(p - normal * halfWidth), sc, {0, 0}});
    if (i + 1 < n) {
      int k = first + int(i * 2);
      batch.idx.insert(batch.idx.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
  }
}

// A sprite is a turned rectangle: its size on screen, its flips (a negative scale is one), and the
// pivot it turns about.
// A tile of a continued background is the same rectangle shifted by `shift` pixels, its picture
// mirrored sideways or up and down when `mirrorX` or `mirrorY` is set.
struct SpritePlacement {
  SDL_FRect dst;
  SDL_FPoint centre;
  int flip;
};

SpritePlacement place(const SpriteRenderer& s, const CameraMapping& map, SDL_FPoint shift = {0, 0},
                      bool mirrorX = false, bool mirrorY = false) {
  const Sprite& sprite = *s.sprite();
  const Transform& t = s.transform();
  Vec3 scale = t.lossyScale();
  bool fx = s.flipX() != (scale.x < 0), fy = s.flipY() != (scale.y < 0);
  float w = sprite.width() * std::abs(scale.x) * map.ppu;
  float h = sprite.height() * std::abs(scale.y) * map.ppu;
  Vec2 pv = sprite.pivot();
  SDL_FPoint centre = {(fx ? 1 - pv.x : pv.x) * w, (fy ? pv.y : 1 - pv.y) * h};
  SDL_FPoint at = map(t.position().xy());
  return {{at.x - centre.x + shift.x, at.y - centre.y + shift.y, w, h},
          centre,
          ((fx != mirrorX) ? SDL_FLIP_HORIZONTAL : 0) | ((fy != mirrorY) ? SDL_FLIP_VERTICAL : 0)};
}

void drawSprite(detail::SdlCanvas& canvas, const SpriteRenderer& s, const CameraMapping& map,
                SDL_FPoint shift = {0, 0}, bool mirrorX = false, bool mirrorY = false) {
  SpritePlacement p = place(s, map, shift, mirrorX, mirrorY);
  // World angles turn counter-clockwise with y up; on screen y is down, so SDL's clockwise angle is
  // the same number negated.
  canvas.blit(*s.sprite(), s.material().get(), nullptr, p.dst, -double(s.transform().rotation()),
              p.centre, SDL_RendererFlip(p.flip), s.color());
}

// Opaque, upright sprites drawn as they are hide whatever was drawn before them where they lie. The
// ones that span the view's width (a background, or the tiles of a scrolling one) are the ones
// worth looking for: their rows on screen, or nothing.
std::optional<std::pair<float, float>> opaqueRows(const SpriteRenderer& s, const CameraMapping& map,
                                                  float viewW) {
  if (!s.sprite()->opaque() || s.color().a < 1 || s.material()->kind() != MaterialKind::Normal ||
      s.transform().rotation() != 0)
    return std::nullopt;
  SDL_FRect d = place(s, map).dst;
  if (d.x > 0 || d.x + d.w < viewW) return std::nullopt;
  return std::pair{d.y, d.y + d.h};
}

// The first item that must be drawn: the earliest of the last opaque sprites that together hide
// the whole view (everything before it is covered), or 0 when nothing hides it all.
size_t firstVisible(const std::vector<DrawItem>& items, const CameraMapping& map, float viewW,
                    float viewH) {
  std::vector<std::pair<float, float>> rows;
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i].kind != 1) continue;
    auto r = opaqueRows(*static_cast<SpriteRenderer*>(items[i].component), map, viewW);
    if (!r) continue;
    rows.push_back(*r);
    std::sort(rows.begin(), rows.end());
    float covered = 0;  // rows 0..covered are hidden
    for (const auto& [top, bottom] : rows)
      if (top <= covered) covered = std::max(covered, bottom);
    if (covered >= viewH && rows.front().first <= 0) return i;
  }
  return items.size() + 1;
}

// World-space box around a sprite as drawn.
struct Box {
  float x0, y0, x1, y1;
};
Box worldBox(const SpriteRenderer& s) {
  Vec2 q[4];
  s.worldCorners(q);
  Box b{q[0].x, q[0].y, q[0].x, q[0].y};
  for (int k = 1; k < 4; ++k) {
    b.x0 = std::min(b.x0, q[k].x), b.x1 = std::max(b.x1, q[k].x);
    b.y0 = std::min(b.y0, q[k].y), b.y1 = std::max(b.y1, q[k].y);
  }
  return b;
}

// The output's parts beside the game view: above and below it, or left and right of it.
std::vector<SDL_Rect> barsAround(const SDL_Rect& vp, int ow, int oh) {
  std::vector<SDL_Rect> bars;
  auto add = [&](SDL_Rect b) {
    if (b.w > 0 && b.h > 0) bars.push_back(b);
  };
  add({0, 0, ow, vp.y});
  add({0, vp.y + vp.h, ow, oh - vp.y - vp.h});
  add({0, vp.y, vp.x, vp.h});
  add({vp.x + vp.w, vp.y, ow - vp.x - vp.w, vp.h});
  return bars;
}

// Indices k for which [lo + k * size, hi + k * size] overlaps (from, to), a few at most.
std::pair<int, int> tileRange(float lo, float hi, float from, float to) {
  constexpr int kMaxTiles = 12;
  float size = hi - lo;
  int first = int(std::floor((from - hi) / size)) + 1;
  int last = int(std::ceil((to - lo) / size)) - 1;
  return {std::max(first, -kMaxTiles), std::min(last, kMaxTiles)};
}

// Darkens a bar more the farther it lies from the game view: none at the view's edge, so the
// scene runs on without a seam, and about half at the bar's outer edge, so the play area stays
// plain. Bars beside the view (a wide window) repeat the scene's islands mirrored at full
// height, which read as more play area: they darken sooner and further. In bands fine enough
// that no step shows.
void shadeBar(detail::SdlCanvas& canvas, const SDL_Rect& bar, const SDL_Rect& vp) {
  const bool across = bar.y + bar.h <= vp.y || bar.y >= vp.y + vp.h;  // above or below the view
  const int depth = across ? bar.h : bar.w;
  if (depth <= 0) return;
  const float darkest = across ? 0.5f : 0.65f;
  // How far out, as a share of the bar, the darkest shade is reached.
  const float reach = across ? 1.0f : 0.7f;
  const int bands = std::clamp(depth / 3, 1, 96);
  for (int k = 0; k < bands; ++k) {
    // k = 0 touches the view.
    // Whole pixels, so neighbouring bands neither overlap nor leave a gap.
    const float from = float(depth * k / bands);
    const float to = float(depth * (k + 1) / bands);
    const float t = std::min(1.0f, (float(k) + 0.5f) / float(bands) / reach);
    const Color c{0, 0, 0, darkest * t * t * (3 - 2 * t)};
    Rect r;
    if (across) {
      const bool above = bar.y + bar.h <= vp.y;
      r = {float(bar.x), above ? float(bar.y + bar.h) - to : float(bar.y) + from, float(bar.w),
           to - from};
    } else {
      const bool left = bar.x + bar.w <= vp.x;
      r = {left ? float(bar.x + bar.w) - to : float(bar.x) + from, float(bar.y), to - from,
           float(bar.h)};
    }
    canvas.fillRect(r, c);
  }
}

// Continues the camera's background layer into the letterbox bars; each bar is clipped on its own,
// so not one pixel of the game view is touched. Items are sorted by order, so the layer is a
// prefix.
void fillBars(SDL_Renderer* r, detail::SdlCanvas& canvas, const Camera& cam,
              const std::vector<DrawItem>& items, const SDL_Rect& vp, int ow, int oh, float ppu,
              RenderSystem::Stats& stats) {
  std::vector<SDL_Rect> bars = barsAround(vp, ow, oh);
  if (bars.empty()) return;
  const int limit = *cam.barFillOrder();
  const bool mirrorY = cam.barFillMirrorsUpDown();
  Vec3 cp = cam.transform().position() - Vec3{cam.drawOffset().x, cam.drawOffset().y, 0};
  CameraMapping map{cp.x, cp.y, ppu, float(vp.x) + float(vp.w) * 0.5f,
                    float(vp.y) + float(vp.h) * 0.5f};
  SDL_RenderSetViewport(r, nullptr);
  for (const SDL_Rect& bar : bars) {
    SDL_RenderSetClipRect(r, &bar);
    Rect area{float(bar.x), float(bar.y), float(bar.w), float(bar.h)};
    if (cam.clearsBackground()) canvas.fillRect(area, cam.backgroundColor());
    // The bar in world units.
    float left = cp.x + (float(bar.x) - map.halfW) / ppu;
    float right = cp.x + (float(bar.x + bar.w) - map.halfW) / ppu;
    float top = cp.y + (map.halfH - float(bar.y)) / ppu;
    float bottom = cp.y + (map.halfH - float(bar.y + bar.h)) / ppu;
    for (const DrawItem& it : items) {
      if (it.order > limit) break;
      if (it.kind != 1) continue;  // ribbons belong to moving things, not to the background
      const auto& s = *static_cast<const SpriteRenderer*>(it.component);
      Box b = worldBox(s);
      float w = b.x1 - b.x0, h = b.y1 - b.y0;
      if (!(w > 1e-4f) || !(h > 1e-4f)) continue;
      auto [i0, i1] = tileRange(b.x0, b.x1, left, right);
      auto [j0, j1] = tileRange(b.y0, b.y1, bottom, top);
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          drawSprite(canvas, s, map, {float(i) * w * ppu, -float(j) * h * ppu}, i % 2 != 0,
                     mirrorY && j % 2 != 0);
          ++stats.sprites;
        }
      }
    }
    shadeBar(canvas, bar, vp);
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderSetViewport(r, &vp);
}

}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer) : backend_(std::make_unique<Backend>()) {
  if (renderer) backend_->canvas = std::make_unique<detail::SdlCanvas>(renderer);
}

std::shared_ptr<RenderSystem> RenderSystem::offscreen(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    logError(std::string("Cannot make an offscreen renderer: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return std::shared_ptr<RenderSystem>(new RenderSystem(nullptr));
  }
  auto rs = std::shared_ptr<RenderSystem>(new RenderSystem(r));
  rs->backend_->surface = surface;
  rs->backend_->ownedRenderer = r;
  return rs;
}

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::releaseRenderer() {
  if (backend_) backend_.reset(new Backend());
}

int RenderSystem::addOverlay(OverlayDrawer draw, int layer) {
  auto after = std::upper_bound(overlays_.begin(), overlays_.end(), layer,
                                [](int l, const Overlay& o) { return l < o.layer; });
  overlays_.insert(after, Overlay{nextOverlayId_, layer, std::move(draw)});
  return nextOverlayId_++;
}

void RenderSystem::removeOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::runOverlays(Graphics& g) {
  // A drawer may add or remove drawers; those take effect next frame.
  auto drawers = overlays_;
  for (auto& overlay : drawers) {
    overlay.draw(g);
    ++stats_.overlays;
  }
}

namespace {
// Hands the overlays' drawing on to the canvas, after drawing the world at their first call.
class WorldFirst final : public Graphics {
 public:
  WorldFirst(detail::SdlCanvas& to, std::function<void(bool)> world)
      : to_(to), world_(std::move(world)) {}
  // Draws the world once; `viewCovered` leaves out what lies inside the game view.
  void drawWorld(bool viewCovered) {
    if (drawn_) return;
    drawn_ = true;
    world_(viewCovered);
  }

  Vec2 size() const override { return to_.size(); }
  void fillRect(Rect r, Color c) override {
    drawWorld(false);
    to_.fillRect(r, c);
  }
  void strokeRect(Rect r, Color c, float thickness) override {
    drawWorld(false);
    to_.strokeRect(r, c, thickness);
  }
  void drawSprite(const Sprite& sprite, Rect dst, Color tint, const Material* material,
                  float degrees) override {
    if (!drawn_) {
      // Drawn without blending (see SdlCanvas::blit), so every pixel of the view is replaced.
      Vec2 view = to_.size();
      bool covers = sprite.opaque() && detail::toSdl(tint).a == 255 &&
                    (!material || material->kind() == MaterialKind::Normal) && degrees == 0 &&
                    dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= view.x &&
                    dst.y + dst.h >= view.y;
      drawWorld(covers);
    }
    to_.drawSprite(sprite, dst, tint, material, degrees);
  }
  void drawSpriteRegion(const Sprite& sprite, Rect src, Rect dst, Color tint) override {
    drawWorld(false);
    to_.drawSpriteRegion(sprite, src, dst, tint);
  }
  void drawText(const Font& font, std::string_view text, Vec2 topLeft,
                const TextStyle& style) override {
    drawWorld(false);
    to_.drawText(font, text, topLeft, style);
  }
  void setClip(Rect r) override {
    drawWorld(false);
    to_.setClip(r);
  }
  void clearClip() override {
    drawWorld(false);
    to_.clearClip();
  }
  void fillAroundView(Color c) override {
    drawWorld(false);
    to_.fillAroundView(c);
  }

 private:
  detail::SdlCanvas& to_;
  std::function<void(bool)> world_;
  bool drawn_ = false;
};
}  // namespace

void RenderSystem::setTextureMakingBudget(double seconds) {
  if (backend_ && backend_->canvas) backend_->canvas->setMakingBudget(seconds);
}

void RenderSystem::onRender(Engine& engine) {
  if (engine.hasScene()) draw(engine.scene());
}

void RenderSystem::onSceneUnloading(Scene&) {
  if (backend_ && backend_->canvas) backend_->canvas->sceneEnded();
}

void RenderSystem::draw(Scene& scene) {
  stats_ = {};
  if (!backend_ || !backend_->canvas) return;
  detail::SdlCanvas& canvas = *backend_->canvas;
  SDL_Renderer* r = canvas.renderer();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  viewport_ = letterbox(ow, oh);
  Screen::setSize(viewport_.w, viewport_.h);
  canvas.beginFrame({float(viewport_.w), float(viewport_.h)});

  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect vp = {viewport_.x, viewport_.y, viewport_.w, viewport_.h};
  SDL_RenderSetViewport(r, &vp);

  std::vector<Camera*> cameras;
  for (Component* c : scene.registered<Camera>()) {
    auto* cam = static_cast<Camera*>(c);
    if (cam && cam->enabled() && cam->gameObject().activeInHierarchy()) cameras.push_back(cam);
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });

  std::vector<DrawItem> items;
  const auto& sprites = scene.registered<SpriteRenderer>();
  const auto& trails = scene.registered<TrailRenderer>();
  if (!cameras.empty()) {
    items.reserve(sprites.size() + trails.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
      auto* s = static_cast<SpriteRenderer*>(sprites[i]);
      if (s && s->visible())
        items.push_back({s->sortingOrder(), s->transform().position().z, 1, i, s});
    }
    for (size_t i = 0; i < trails.size(); ++i) {
      auto* t = static_cast<TrailRenderer*>(trails[i]);
      if (t && t->enabled() && t->material() && t->gameObject().activeInHierarchy())
        items.push_back({t->sortingOrder(), t->transform().position().z, 0, i, t});
    }
    // Farther (greater z) first, so nearer things cover them.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      if (a.kind != b.kind) return a.kind < b.kind;
      return a.seq < b.seq;
    });
  }

  // The world is drawn when the overlays first draw (or after them, when they draw nothing):
  // an overlay whose first picture is opaque and covers the whole view (a menu's backdrop) hides
  // every camera's view, which is then left out; a software rasteriser pays a frame's fill for it.
  auto drawWorld = [&](bool viewCovered) {
  TrailBatch batch;
  for (Camera* cam : cameras) {
    float ppu = float(vp.h) / (2 * std::max(1e-6f, cam->orthographicSize()));
    if (cam->barFillOrder()) fillBars(r, canvas, *cam, items, vp, ow, oh, ppu, stats_);
    if (viewCovered) continue;
    // The view drawn moves with the offset, the camera seen from the game does not.
    Vec3 cp = cam->transform().position() - Vec3{cam->drawOffset().x, cam->drawOffset().y, 0};
    float halfH = float(vp.h) * 0.5f, halfW = float(vp.w) * 0.5f;
    CameraMapping map{cp.x, cp.y, ppu, halfW, halfH};
    float viewHalfW = halfW / ppu, viewHalfH = halfH / ppu;
    // On a software rasteriser every full-view pass costs a whole frame's fill: start at what
    // hides the view, and clear only when nothing does.
    size_t first = firstVisible(items, map, float(vp.w), float(vp.h));
    if (first > items.size()) {
      first = 0;
      if (cam->clearsBackground())
        canvas.fillRect({0, 0, float(vp.w), float(vp.h)}, cam->backgroundColor());
    }
    for (size_t i = first; i < items.size(); ++i) {
      const DrawItem& it = items[i];
      if (it.kind == 0) {
        addTrail(canvas, batch, *static_cast<TrailRenderer*>(it.component), map);
        ++stats_.trails;
        continue;
      }
      auto* s = static_cast<SpriteRenderer*>(it.component);
      Box b = worldBox(*s);
      if (b.x1 < cp.x - viewHalfW || b.x0 > cp.x + viewHalfW || b.y1 < cp.y - viewHalfH ||
          b.y0 > cp.y + viewHalfH)
        continue;
      batch.flush(canvas);
      drawSprite(canvas, *s, map);
      ++stats_.sprites;
    }
    batch.flush(canvas);
  }
  };
  WorldFirst overlays(canvas, drawWorld);
  runOverlays(overlays);
  overlays.drawWorld(false);
  stats_.scaledCopies = int(canvas.scaledCopyCount());
  stats_.heldBack = canvas.heldBack();
  stats_.labelsMade = canvas.labelsMade();
  SDL_RenderSetClipRect(r, nullptr);
  // Between frames the viewport is the whole output again: SDL's renderer turns each finger
  // position into a fraction of whatever viewport is set when the touch arrives, and the platform
  // reads it back against the renderer's viewport; a resize resets it to the whole output too.
  SDL_RenderSetViewport(r, nullptr);
}

PixelBuffer RenderSystem::readPixels(bool gameViewOnly) {
  if (!backend_ || !backend_->canvas) {
    logError("Cannot read the frame: nothing is drawn");
    return {};
  }
  SDL_Renderer* r = backend_->canvas->renderer();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  SDL_Rect area = gameViewOnly ? SDL_Rect{viewport_.x, viewport_.y, viewport_.w, viewport_.h}
                               : SDL_Rect{0, 0, ow, oh};
  SDL_Rect keep;
  SDL_RenderGetViewport(r, &keep);
  SDL_RenderSetViewport(r, nullptr);
  PixelBuffer out(area.w, area.h);
  int rc = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, out.data(), area.w * 4);
  SDL_RenderSetViewport(r, &keep);
  if (rc != 0) {
    logError(std::string("Cannot read the frame: ") + SDL_GetError());
    return {};
  }
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.at(x, y).a = 255;
  return out;
}

namespace {
class NullGraphics final : public Graphics {
 public:
  Vec2 size() const override { return {float(Screen::width()), float(Screen::height())}; }
  void fillRect(Rect, Color) override {}
  void strokeRect(Rect, Color, float) override {}
  void drawSprite(const Sprite&, Rect, Color, const Material*, float) override {}
  void drawSpriteRegion(const Sprite&, Rect, Rect, Color) override {}
  void drawText(const Font&, std::string_view, Vec2, const TextStyle&) override {}
  void setClip(Rect) override {}
  void clearClip() override {}
};
}  // namespace

void NullRenderSystem::draw(Scene&) {
  stats_ = {};
  viewport_ = {0, 0, Screen::width(), Screen::height()};
  NullGraphics g;
  runOverlays(g);
}

PixelBuffer NullRenderSystem::readPixels(bool) {
  return {};
}

}  // namespace eng
