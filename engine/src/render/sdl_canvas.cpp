#include "sdl_canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "eng/log.h"

namespace eng::detail {
namespace {
// Textures not drawn for this many frames are freed (sprites of a finished scene, old labels).
constexpr uint64_t kUnusedFrames = 600;
constexpr uint64_t kEvictEvery = 120;
// Labels go sooner: a score or a growing banner makes a new one nearly every frame, and making
// one again costs only its glyphs.
constexpr uint64_t kUnusedTextFrames = 120;
// Once a scene is gone, what the next one has not drawn in this many frames goes with it, rather
// than staying ten seconds beside the new scene's pictures.
constexpr uint64_t kAfterSceneFrames = 30;
constexpr uint64_t kTrimAfterFrames = 3;
// Pictures of at least this many pixels give up their copy once uploaded (and come back from the
// content cache, a file read, when a texture must be made again). The smallest, bullets and
// sparks, are cheap to keep.
constexpr size_t kDropPixelsFrom = 32 * 32;

Uint8 channel(float v) {
  return Uint8(std::lround(clampf(v, 0, 1) * 255.0f));
}

SDL_FRect toSdl(Rect r) {
  return {r.x, r.y, r.w, r.h};
}

// The software renderer cuts a rectangle's corner and its size to whole pixels each on its own,
// so its far edge can fall up to two pixels short: a seam between a picture and the next. Each
// edge rounded to the nearest pixel instead: pictures that meet still meet, as on a GPU.
SDL_FRect wholePixels(const SDL_FRect& r) {
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

// Drops the scaled copies `drop` picks, with their textures.
template <class Copies, class Pick>
void eraseScaledCopies(Copies& copies, size_t& withTexture, Pick drop) {
  for (auto it = copies.begin(); it != copies.end();) {
    if (drop(*it)) {
      if (it->second.texture) {
        SDL_DestroyTexture(it->second.texture);
        --withTexture;
      }
      it = copies.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

SDL_Color toSdl(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  const bool software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                        std::string_view(info.name) == "software";
  software_ = software;
  keepScaledCopies_ = software && (info.flags & SDL_RENDERER_TARGETTEXTURE);
  // The software renderer blends a picture quickly only when it has the window's own layout of
  // channels; any other layout takes SDL's generic blitter, pixel by pixel, several times slower.
  if (SDL_Window* window = software ? SDL_RenderGetWindow(renderer) : nullptr) {
    const Uint32 shown = SDL_GetWindowPixelFormat(window);
    if (shown == SDL_PIXELFORMAT_RGB888 || shown == SDL_PIXELFORMAT_ARGB8888)
      textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  }
}

SdlCanvas::~SdlCanvas() {
  releaseTextures();
}

size_t SdlCanvas::ScaledKeyHash::operator()(const ScaledKey& k) const {
  size_t h = std::hash<const void*>()(k.texture);
  for (int v : {k.x, k.y, k.w, k.h, k.drawnW, k.drawnH}) h = h * 1000003u ^ size_t(unsigned(v));
  return h;
}

SDL_Texture* SdlCanvas::scaledCopy(SDL_Texture* tex, const SDL_Rect* src, SDL_FRect& dst) {
  if (!keepScaledCopies_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  // The software renderer draws at the truncated size; the copy is made at that size.
  const int w = int(dst.w), h = int(dst.h);
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return nullptr;
  const int sw = src ? src->w : tw, sh = src ? src->h : th;
  constexpr int kLargest = 4096;
  if (w < 1 || h < 1 || w > kLargest || h > kLargest || (w == sw && h == sh)) return nullptr;
  ScaledKey key{tex, src ? src->x : 0, src ? src->y : 0, src ? src->w : 0, src ? src->h : 0, w, h};
  ScaledCopy& e = scaled_[key];
  const bool drawnLastFrame = e.lastUsed + 1 >= frame_ && e.lastUsed != 0;
  e.lastUsed = frame_;
  if (!e.texture) {
    // A size seen once (a picture growing or shrinking) is scaled the ordinary way.
    if (!drawnLastFrame) return nullptr;
    e.texture = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!e.texture) return nullptr;
    ++scaledCopies_;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetRenderTarget(renderer_, e.texture);
    SDL_RenderCopy(renderer_, tex, src, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  dst.w = float(w);
  dst.h = float(h);
  return e.texture;
}

void SdlCanvas::dropScaledCopies(bool all) {
  eraseScaledCopies(scaled_, scaledCopies_, [&](const auto& entry) {
    return all || frame_ - entry.second.lastUsed > kEvictEvery;
  });
}

void SdlCanvas::releaseTextures() {
  dropScaledCopies(true);
  for (auto& [id, t] : sprites_) {
    if (t.normal) SDL_DestroyTexture(t.normal);
    if (t.white) SDL_DestroyTexture(t.white);
  }
  for (auto& [key, t] : texts_) {
    if (t.fill) SDL_DestroyTexture(t.fill);
    if (t.outline) SDL_DestroyTexture(t.outline);
  }
  sprites_.clear();
  texts_.clear();
  textFamilies_.clear();
}

void SdlCanvas::beginFrame(Vec2 viewSize) {
  viewSize_ = viewSize;
  heldBack_ = 0;
  labelsMade_ = 0;
  madeOne_ = false;
  if (makingBudget_ > 0) frameStart_ = std::chrono::steady_clock::now();
  ++frame_;
#ifdef __GLIBC__
  if (trimAt_ != 0 && frame_ >= trimAt_) {
    trimAt_ = 0;
    malloc_trim(0);
  }
#endif
  if (sceneEnded_ && frame_ - sceneEndedAt_ >= kAfterSceneFrames) {
    sceneEnded_ = false;
    evict(sceneEndedAt_ + 1, sceneEndedAt_ + 1);
  } else if (frame_ % kEvictEvery == 0) {
    evict(frame_ > kUnusedFrames ? frame_ - kUnusedFrames : 0,
          frame_ > kUnusedTextFrames ? frame_ - kUnusedTextFrames : 0);
  }
}

void SdlCanvas::sceneEnded() {
  sceneEnded_ = true;
  sceneEndedAt_ = frame_;
}

void SdlCanvas::evict(uint64_t spritesUsedBefore, uint64_t textsUsedBefore) {
  dropScaledCopies(false);
  std::vector<SDL_Texture*> gone;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.lastUsed < spritesUsedBefore) {
      for (SDL_Texture* t : {it->second.normal, it->second.white})
        if (t) {
          gone.push_back(t);
          SDL_DestroyTexture(t);
        }
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  bool freed = !gone.empty();
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed < textsUsedBefore) {
      freed = true;
      if (it->second.fill) SDL_DestroyTexture(it->second.fill);
      if (it->second.outline) SDL_DestroyTexture(it->second.outline);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(textFamilies_,
                [this](const auto& f) { return frame_ - f.second.frame > kUnusedFrames; });
  // A copy is known by its picture's texture, whose address a new texture may take: the copies
  // of the pictures that went go too (labels have none).
  if (!gone.empty()) {
    eraseScaledCopies(scaled_, scaledCopies_, [&](const auto& entry) {
      return std::find(gone.begin(), gone.end(), entry.first.texture) != gone.end();
    });
  }
  // A software driver keeps textures in the process's heap: what it freed goes back to the
  // system, or the pictures of the scene before stay resident for good. OpenGL drivers free a
  // texture once the frames that drew it are done, so the heap is trimmed a few frames later.
  if (freed) trimAt_ = frame_ + kTrimAfterFrames;
}

SDL_Texture* SdlCanvas::upload(const PixelBuffer& pixels) {
  if (pixels.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC,
                                     pixels.width(), pixels.height());
  if (!t) {
    logError(std::string("Cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  const int pitch = pixels.width() * 4;
  if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(t, nullptr, pixels.data(), pitch);
  } else {
    std::vector<Uint32> converted(size_t(pixels.width()) * size_t(pixels.height()));
    SDL_ConvertPixels(pixels.width(), pixels.height(), SDL_PIXELFORMAT_RGBA32, pixels.data(), pitch,
                      textureFormat_, converted.data(), pitch);
    SDL_UpdateTexture(t, nullptr, converted.data(), pitch);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

bool SdlCanvas::mayMakeTexture() {
  // At least one a frame, however short the budget, so that every frame gets further.
  if (makingBudget_ <= 0 || !madeOne_ ||
      std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count() <
          makingBudget_) {
    madeOne_ = true;
    return true;
  }
  ++heldBack_;
  return false;
}

SDL_Texture* SdlCanvas::textureFor(const Sprite& sprite, bool white) {
  SpriteTextures& e = sprites_[sprite.id()];
  e.lastUsed = frame_;
  if ((white ? !e.white : !e.normal) && !mayMakeTexture()) return nullptr;
  if (!white) {
    if (!e.normal) {
      e.normal = upload(sprite.loadPixels());
      // The texture holds the picture now; a large one's copy goes, and comes back from where
      // the sprite says when a texture must be made again.
      if (e.normal && sprite.canDropPixels() &&
          size_t(sprite.pixels().width()) * size_t(sprite.pixels().height()) >= kDropPixelsFrom)
        sprite.dropPixels();
    }
    return e.normal;
  }
  if (!e.white) {
    PixelBuffer shape = sprite.loadPixels();
    for (int y = 0; y < shape.height(); ++y)
      for (int x = 0; x < shape.width(); ++x) {
        Rgba8& p = shape.at(x, y);
        p = {255, 255, 255, p.a};
      }
    e.white = upload(shape);
    if (e.normal && sprite.canDropPixels() && size_t(shape.width()) * size_t(shape.height()) >= kDropPixelsFrom)
      sprite.dropPixels();
  }
  return e.white;
}

void SdlCanvas::blit(const Sprite& sprite, const Material* material, const SDL_Rect* src,
                     const SDL_FRect& dst, double clockwise, SDL_FPoint centre,
                     SDL_RendererFlip flip, Color color) {
  MaterialKind kind = material ? material->kind() : MaterialKind::Normal;
  SDL_Texture* tex =
      textureFor(sprite, kind == MaterialKind::Flash || kind == MaterialKind::Silhouette);
  if (!tex) return;
  if (kind == MaterialKind::Flash) {
    color = {1, 1, 1, color.a};
  } else if (kind == MaterialKind::Silhouette) {
    Color m = material->color();
    color = {m.r, m.g, m.b, color.a * m.a};
  } else if (kind == MaterialKind::Tint) {
    Color m = material->color();
    color = {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
  }
  SDL_Color c = toSdl(color);
  auto setModes = [&](SDL_Texture* t) {
    // Blending an opaque picture gives the same pixels, only slower.
    SDL_SetTextureBlendMode(t, kind == MaterialKind::Additive ? SDL_BLENDMODE_ADD
                               : kind == MaterialKind::Normal && c.a == 255 && sprite.opaque()
                                   ? SDL_BLENDMODE_NONE
                                   : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
  };
  if (clockwise == 0 && flip == SDL_FLIP_NONE) {
    SDL_FRect at = software_ ? wholePixels(dst) : dst;
    if (SDL_Texture* copy = scaledCopy(tex, src, at)) {
      setModes(copy);
      SDL_RenderCopyF(renderer_, copy, nullptr, &at);
      return;
    }
    setModes(tex);
    SDL_RenderCopyF(renderer_, tex, src, &at);
    return;
  }
  setModes(tex);
  if (clockwise == 0 && SDL_RenderIsClipEnabled(renderer_)) {
    // A mirrored copy: the software renderer flips the whole scaled picture before clipping it,
    // which for a backdrop continued into a thin bar cost tens of milliseconds. Only the part
    // inside the clip is copied, so the work follows what shows.
    blitMirroredInClip(tex, src, dst, flip);
  } else {
    SDL_RenderCopyExF(renderer_, tex, src, &dst, clockwise, &centre, flip);
  }
}

void SdlCanvas::blitMirroredInClip(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                                   SDL_RendererFlip flip) {
  if (!(dst.w > 0) || !(dst.h > 0)) return;
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_Rect full{0, 0, 0, 0};
  if (src) {
    full = *src;
  } else if (SDL_QueryTexture(tex, nullptr, nullptr, &full.w, &full.h) != 0) {
    return;
  }
  if (full.w <= 0 || full.h <= 0) return;
  const float kx = float(full.w) / dst.w, ky = float(full.h) / dst.h;
  // The clip's span along one axis, as whole texels of the source (rounded outward), and the
  // destination span those texels cover; false when nothing shows.
  auto axis = [](float d0, float dw, float c0, float c1, int s0, int sw, float k, bool mirrored,
                 int& outS, int& outW, float& outD, float& outDw) {
    const float a = std::max(d0, c0), b = std::min(d0 + dw, c1);
    if (!(b > a)) return false;
    // Texel offsets from the source's start for the visible destination span.
    float t0 = (mirrored ? d0 + dw - b : a - d0) * k;
    float t1 = (mirrored ? d0 + dw - a : b - d0) * k;
    const int i0 = std::max(0, int(std::floor(t0))), i1 = std::min(sw, int(std::ceil(t1)));
    if (i1 <= i0) return false;
    outS = s0 + i0;
    outW = i1 - i0;
    outDw = float(i1 - i0) / k;
    outD = mirrored ? d0 + dw - float(i1) / k : d0 + float(i0) / k;
    return true;
  };
  SDL_Rect s;
  SDL_FRect d;
  if (!axis(dst.x, dst.w, float(clip.x), float(clip.x + clip.w), full.x, full.w, kx,
            (flip & SDL_FLIP_HORIZONTAL) != 0, s.x, s.w, d.x, d.w) ||
      !axis(dst.y, dst.h, float(clip.y), float(clip.y + clip.h), full.y, full.h, ky,
            (flip & SDL_FLIP_VERTICAL) != 0, s.y, s.h, d.y, d.h))
    return;
  if (software_) d = wholePixels(d);
  SDL_RenderCopyExF(renderer_, tex, &s, &d, 0, nullptr, flip);
}

void SdlCanvas::drawTriangles(const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices, SDL_BlendMode blend) {
  if (vertices.empty() || indices.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()), indices.data(),
                     int(indices.size()));
}

void SdlCanvas::fillRect(Rect r, Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  SDL_Color s = toSdl(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  // Edges snapped to the nearest pixel boundary: the renderer truncates a float rectangle's
  // size, so a fill meant to cover the whole view (218.99 px wide) left its last column bare.
  const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
  const int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect f{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(renderer_, &f);
}

void SdlCanvas::strokeRect(Rect r, Color c, float t) {
  t = std::min({t, r.w / 2, r.h / 2});
  if (t <= 0) return;
  fillRect({r.x, r.y, r.w, t}, c);
  fillRect({r.x, r.y + r.h - t, r.w, t}, c);
  fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void SdlCanvas::drawSprite(const Sprite& sprite, Rect dst, Color tint, const Material* material,
                           float degrees) {
  SDL_FRect d = toSdl(dst);
  blit(sprite, material, nullptr, d, degrees, {dst.w / 2, dst.h / 2}, SDL_FLIP_NONE, tint);
}

void SdlCanvas::drawSpriteRegion(const Sprite& sprite, Rect src, Rect dst, Color tint) {
  if (src.w <= 0 || src.h <= 0) return;
  SDL_Rect s = {int(std::lround(src.x)), int(std::lround(src.y)), int(std::lround(src.w)),
                int(std::lround(src.h))};
  SDL_FRect d = toSdl(dst);
  blit(sprite, nullptr, &s, d, 0, {0, 0}, SDL_FLIP_NONE, tint);
}

void SdlCanvas::drawText(const Font& font, std::string_view text, Vec2 topLeft,
                         const TextStyle& style) {
  if (text.empty() || !(style.size > 0)) return;
  float align = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Center ? 0.5f : 1;
  float outline = std::max(0.0f, style.outlineWidth);
  // The key is the font, size, outline and alignment as their bytes, then the text: built in a
  // buffer kept from call to call, it costs no allocation or number formatting for the labels
  // drawn every frame.
  std::string& key = textKey_;
  key.clear();
  auto bytesOf = [&key](const auto& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
  };
  bytesOf(&font);
  bytesOf(style.size);
  bytesOf(outline);
  bytesOf(align);
  key += text;
  auto found = texts_.find(key);
  TextTextures* e = found != texts_.end() && found->second.fill ? &found->second : nullptr;
  float scale = 1;
  if (!e) {
    // The same label at any size: the outline as a share of the size (to a thousandth, as the
    // two are scaled apart), so that a label scaled by an animation, outline and all, stays one
    // family.
    std::string& family = familyKey_;
    family.clear();
    const Font* const fontAt = &font;
    const int outlineShare = int(std::lround(outline / style.size * 1000));
    family.append(reinterpret_cast<const char*>(&fontAt), sizeof fontAt);
    family.append(reinterpret_cast<const char*>(&outlineShare), sizeof outlineShare);
    family.append(reinterpret_cast<const char*>(&align), sizeof align);
    family += text;
    TextFamily& f = textFamilies_[family];
    if (f.frame != frame_) {
      f.missedBefore.clear();
      if (f.frame + 1 == frame_) std::swap(f.missedBefore, f.missedNow);
      f.missedNow.clear();
      f.frame = frame_;
    }
    // A size asked for two frames running is held: it gets a texture of its own. Until then (a
    // pop, a pulse: a new size every frame) a texture of the label made at a larger size serves.
    const bool held = std::find(f.missedBefore.begin(), f.missedBefore.end(), style.size) !=
                      f.missedBefore.end();
    f.missedNow.push_back(style.size);
    if (!held && style.size <= f.madeSize) {
      auto larger = texts_.find(f.made);
      if (larger != texts_.end() && larger->second.fill) {
        e = &larger->second;
        scale = style.size / f.madeSize;
      }
    }
    if (!e) {
      if (!mayMakeTexture()) return;
      TextTextures& made = texts_[key];
      Font::Rendered r = font.render(text, style.size, outline, align);
      made.fill = upload(r.fill);
      made.outline = outline > 0 ? upload(r.outline) : nullptr;
      made.origin = r.origin;
      made.w = r.fill.width();
      made.h = r.fill.height();
      ++labelsMade_;
      if (!made.fill) return;
      if (held || style.size > f.madeSize) {
        f.made = key;
        f.madeSize = style.size;
      }
      e = &made;
    }
  }
  e->lastUsed = frame_;
  // Whole pixels keep the glyphs as sharp as they were rasterised.
  SDL_FRect dst = {std::round(topLeft.x - e->origin.x * scale),
                   std::round(topLeft.y - e->origin.y * scale), float(e->w) * scale,
                   float(e->h) * scale};
  auto blit = [&](SDL_Texture* t, Color c) {
    SDL_Color s = toSdl(c);
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
  };
  if (e->outline) blit(e->outline, style.outlineColor);
  blit(e->fill, style.color);
}

void SdlCanvas::setClip(Rect r) {
  SDL_Rect c = {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.w)),
                int(std::ceil(r.h))};
  SDL_RenderSetClipRect(renderer_, &c);
}

void SdlCanvas::clearClip() {
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlCanvas::fillAroundView(Color c) {
  if (c.a <= 0) return;
  SDL_Rect vp;
  SDL_RenderGetViewport(renderer_, &vp);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (vp.x <= 0 && vp.y <= 0 && vp.w >= ow && vp.h >= oh) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_Color s = toSdl(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  const SDL_Rect bars[] = {{0, 0, ow, vp.y},
                           {0, vp.y + vp.h, ow, oh - vp.y - vp.h},
                           {0, vp.y, vp.x, vp.h},
                           {vp.x + vp.w, vp.y, ow - vp.x - vp.w, vp.h}};
  for (const SDL_Rect& b : bars)
    if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
  SDL_RenderSetViewport(renderer_, &vp);
}

}  // namespace eng::detail
