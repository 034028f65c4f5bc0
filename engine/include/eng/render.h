#pragma once
// What the world is drawn with: sprites and materials (assets), the components that show them
// (sprite renderers, trails), the camera that maps the world onto the screen, and the screen's
// size.
//
// World units are y-up. Screen pixels are those of the game's 9:16 view (the letterbox bars of a
// wider or taller window are not part of it). The drawing itself is done by RenderSystem
// (graphics.h); these types hold no backend objects, so they copy freely and work headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/component.h"
#include "eng/image.h"
#include "eng/math.h"
#include "eng/resources.h"

namespace eng {

// A picture with a size in world units. Its pixels never change after creation, so the renderer
// may keep a texture for it as long as the sprite lives.
class Sprite final : public Asset {
 public:
  // pixelsPerUnit: how many pixels of the picture make one world unit. pivot: the point the
  // object's position stands for, as a fraction of the picture from its bottom-left corner.
  static std::shared_ptr<Sprite> create(PixelBuffer pixels, float pixelsPerUnit,
                                        Vec2 pivot = {0.5f, 0.5f});
  // What makes a picture that is made later (createLater).
  struct Made {
    PixelBuffer pixels;
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
  };
  // A sprite whose picture is made the first time anything asks for it (its size, its pixels, a
  // draw), or by makeNow: a scene can be built with pictures it does not show yet, and they cost
  // nothing until they are shown. Game thread only.
  static std::shared_ptr<Sprite> createLater(std::function<Made()> make);
  // Whether the picture is made (always, for create()).
  bool made() const { return !make_; }
  // Makes a createLater picture now; nothing when it is made.
  void makeNow() const {
    if (make_) makeLater();
  }

  // The picture's pixels; once dropped (see setReload), an empty buffer of the picture's size.
  const PixelBuffer& pixels() const {
    makeNow();
    return pixels_;
  }
  // The pixels, read again through the reload step when they were dropped. Game thread only.
  const PixelBuffer& loadPixels() const;
  // How to make the pixels again (read them back from a cache, say). With one, the renderer drops
  // the sprite's copy of a large picture once its texture exists, and reloads it when a texture
  // has to be made again (an evicted texture, a lost graphics context, the white flash shape).
  void setReload(std::function<PixelBuffer()> reload) { reload_ = std::move(reload); }
  bool canDropPixels() const { return bool(reload_); }
  // Frees the copy of the pixels when they can be made again; game thread only.
  void dropPixels() const;
  float pixelsPerUnit() const {
    makeNow();
    return pixelsPerUnit_;
  }
  Vec2 pivot() const {
    makeNow();
    return pivot_;
  }
  float width() const { return float(pixels().width()) / pixelsPerUnit_; }    // world units
  float height() const { return float(pixels().height()) / pixelsPerUnit_; }  // world units
  // A number no other sprite of this run has, for caches keyed by sprite.
  uint64_t id() const { return id_; }
  // Every pixel fully opaque: the renderer may draw it without blending, and skip what it covers.
  bool opaque() const {
    makeNow();
    return opaque_;
  }

  Sprite(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot);

 private:
  void makeLater() const;
  void takePicture(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot) const;

  mutable PixelBuffer pixels_;
  std::function<PixelBuffer()> reload_;
  mutable std::function<Made()> make_;
  mutable float pixelsPerUnit_;
  mutable Vec2 pivot_;
  uint64_t id_;
  mutable bool opaque_ = false;
};

using SpritePtr = std::shared_ptr<const Sprite>;

enum class MaterialKind : uint8_t {
  Normal,    // the sprite's own pixels times the renderer's colour
  Flash,     // the sprite's shape in plain white (the renderer colour's alpha still applies)
  Additive,  // like Normal but added onto what is behind it: glows and sparks
  Tint,      // the pixels times the material's colour (trails use this colour)
  Silhouette,  // the sprite's shape in the material's colour (the renderer colour's alpha applies)
};

class Material;
using MaterialPtr = std::shared_ptr<const Material>;

// How a sprite or trail is drawn. Materials are shared assets: content creates them and registers
// them with Resources::add under their names, behaviours load them by name.
class Material final : public Asset {
 public:
  Material(std::string name, MaterialKind kind, Color color = Color::white());
  static std::shared_ptr<Material> create(std::string name, MaterialKind kind,
                                          Color color = Color::white());
  // The material renderers use when none is set ("Default").
  static const MaterialPtr& defaultMaterial();

  const std::string& name() const { return assetName(); }
  MaterialKind kind() const { return kind_; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

 private:
  MaterialKind kind_;
  Color color_;
};

// Shows a sprite at its object's transform.
class SpriteRenderer final : public ComponentT<SpriteRenderer> {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(SpritePtr sprite) : sprite_(std::move(sprite)) {}

  const SpritePtr& sprite() const { return sprite_; }
  void setSprite(SpritePtr s) { sprite_ = std::move(s); }
  // Never null: a renderer without a material of its own reports the default material.
  const MaterialPtr& material() const;
  void setMaterial(MaterialPtr m) { material_ = std::move(m); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Higher orders are drawn over lower ones; within an order, nearer z (smaller) over farther,
  // then later-created over earlier.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool f) { flipX_ = f; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool f) { flipY_ = f; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  // Enabled, with a sprite, on an object active in its hierarchy.
  bool visible() const;

  // World-space box around the drawn sprite, following the object's position, rotation and scale
  // (and flips around an off-centre pivot). Without a sprite: an empty box at the position.
  Bounds bounds() const;
  // The four corners of the drawn sprite in world space: bottom-left, bottom-right, top-right,
  // top-left of the picture as it is drawn.
  void worldCorners(Vec2 out[4]) const;

  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  SpritePtr sprite_;
  MaterialPtr material_;
  Color color_ = Color::white();
  int sortingOrder_ = 0;
  bool flipX_ = false, flipY_ = false;
  bool enabled_ = true;
};

// Maps the world onto the screen. Orthographic: the view spans 2 * orthographicSize world units
// from bottom to top, centred on the camera's position; the width follows the screen's aspect.
class Camera final : public ComponentT<Camera> {
 public:
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color c) { backgroundColor_ = c; }
  // Cameras draw in increasing depth; each one that clears fills the view with its background
  // first.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  bool clearsBackground() const { return clears_; }
  void setClearsBackground(bool c) { clears_ = c; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  // On a screen that is not 9:16, the bars beside the game view show the sprites whose sorting
  // order is at most this (the scene's background), continued as tiles: repeated up and down, as
  // scrolling backgrounds are painted to tile, and mirrored sideways, so every seam matches. The
  // bars darken with the distance from the view, not at all beside it, so the scene runs on
  // without a seam and the far edges stay quiet. The game view itself, and every conversion
  // between screen and world, stay as they are. Unset: the bars stay black.
  std::optional<int> barFillOrder() const { return barFillOrder_; }
  void setBarFillOrder(std::optional<int> maxSortingOrder) { barFillOrder_ = maxSortingOrder; }
  // A picture that does not tile (a sky darkening upward) is mirrored up and down as well.
  bool barFillMirrorsUpDown() const { return barFillMirrorsUpDown_; }
  void setBarFillMirrorsUpDown(bool m) { barFillMirrorsUpDown_ = m; }
  // Moves what the camera draws by a world offset (a shake) while every conversion between screen
  // and world, and so every bound the game takes from the camera, stays where the camera is.
  Vec2 drawOffset() const { return drawOffset_; }
  void setDrawOffset(Vec2 offset) { drawOffset_ = offset; }

  // Screen pixels (x right, y up from the BOTTOM edge of the game view; z = distance in front of
  // the camera) to world. (Screen::width(), Screen::height()) maps to the view's top-right corner.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 worldToScreenPoint(Vec3 world) const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  // The first enabled camera on an active object tagged "MainCamera" in the current scene, or
  // nullptr (no engine, no scene, or no such camera).
  static Camera* main();

  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  float orthographicSize_ = 5;
  Color backgroundColor_ = Color::rgb8(0x314d79);
  float depth_ = 0;
  bool clears_ = true;
  bool enabled_ = true;
  std::optional<int> barFillOrder_;
  bool barFillMirrorsUpDown_ = false;
  Vec2 drawOffset_;
};

// The game view's size in pixels. The platform sets it from the window (the largest 9:16 area that
// fits); headless runs keep 540 x 960.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  static int width();
  static int height();
  // For the platform layer and tests. Sizes below 1 are raised to 1.
  static void setSize(int width, int height);
};

// A ribbon behind a moving object: points are laid down where the object passes and fade out over
// `time` seconds of game time, narrowing from startWidth to endWidth.
class TrailRenderer final : public ComponentT<TrailRenderer> {
 public:
  struct Point {
    Vec2 position;
    float age = 0;  // game seconds since it was laid down
  };

  float time() const { return time_; }
  void setTime(float seconds) { time_ = seconds; }
  float startWidth() const { return startWidth_; }
  void setStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void setEndWidth(float w) { endWidth_ = w; }
  // New points are laid down once the object has moved this far from the last one.
  float minVertexDistance() const { return minVertexDistance_; }
  void setMinVertexDistance(float d) { minVertexDistance_ = d; }
  // Null draws nothing (a trail whose material failed to load stays invisible).
  const MaterialPtr& material() const { return material_; }
  void setMaterial(MaterialPtr m) { material_ = std::move(m); }
  // Multiplies the material's colour; its alpha is the ribbon's alpha at the head, fading to 0.
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  // A disabled trail is not drawn and forgets its points, so it never streaks across the screen
  // when it comes back.
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // While not emitting, no points are added and the existing ones age out.
  bool emitting() const { return emitting_; }
  void setEmitting(bool e) { emitting_ = e; }
  void clear() {
    points_.clear();
    seenHead_ = false;
  }

  // Oldest first. The head of the ribbon is the object's current position, not stored here.
  const std::vector<Point>& points() const { return points_; }
  // Ages the points by dt, drops those older than time() and lays down a point at `head` when it is
  // far enough from the newest one. AnimationSystem calls it once per frame.
  void advance(float dt, Vec2 head);

  TrailRenderer() = default;
  // A copy starts without points: it is a new object somewhere else.
  TrailRenderer(const TrailRenderer& o);
  TrailRenderer& operator=(const TrailRenderer&) = delete;

  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  float time_ = 0.5f;
  float startWidth_ = 0.2f;
  float endWidth_ = 0;
  float minVertexDistance_ = 0.05f;
  MaterialPtr material_;
  Color color_ = Color::white();
  int sortingOrder_ = 0;
  bool enabled_ = true;
  bool emitting_ = true;
  std::vector<Point> points_;
  Vec2 lastHead_;
  bool seenHead_ = false;  // an object that stands still lays no new point once its trail is gone
};

}  // namespace eng
