#pragma once
// Drawing: fonts, the screen-space drawing interface the UI draws its widgets with, and the render
// systems that draw a scene's cameras, sprites and trails and then the overlays.
//
// Screen space here is pixels of the game's 9:16 view with y DOWN from its top-left corner, the
// same space as Input's pointer positions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/engine.h"
#include "eng/image.h"
#include "eng/math.h"
#include "eng/render.h"
#include "eng/resources.h"

struct SDL_Renderer;

namespace eng {

// A TrueType font. Rasterises UTF-8 text into coverage masks; the renderer caches the results.
class Font final : public Asset {
 public:
  // Null (and an error line) when the file is missing or is not a font. Mapped into memory where the system allows it, read whole otherwise. Missing files are an
  // error line unless quietIfMissing (a search through several places).
  static std::shared_ptr<Font> fromFile(const std::string& path, bool quietIfMissing = false);
  static std::shared_ptr<Font> fromMemory(std::vector<uint8_t> bytes, std::string name = "font");
  // The game's font (DejaVu Sans, or DejaVu Sans Bold). Looks first at the file named by the
  // environment variable VANTOREL_FONT (VANTOREL_FONT_BOLD for bold), then in the folders given to
  // addSearchFolder (an installed game's own data), then at fonts/ beside the working directory
  // and /fonts/ (where the web build preloads them), then at the system's DejaVu folder. Loaded
  // once and kept; null with an error line when none is found.
  static std::shared_ptr<Font> loadDefault(bool bold = false);
  // A folder holding the font files, searched in the order added; before the first loadDefault.
  static void addSearchFolder(std::string folder);

  struct Metrics {
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels at the given size; descent <= 0
  };
  Metrics metrics(float pixelSize) const;
  // Width of the widest line and height of all lines ("\n" breaks lines), in pixels.
  Vec2 measure(std::string_view text, float pixelSize) const;
  // The words of each line of `text` put into lines no wider than maxWidth where spaces allow; a
  // word wider than that keeps a line of its own.
  std::string wrap(std::string_view text, float pixelSize, float maxWidth) const;

  // Text as white pixels with coverage in alpha, lines left-aligned, plus (when outlinePx > 0) the
  // same text thickened by outlinePx in a second mask of the same size. `origin` is where the
  // top-left of the text's layout box lies inside the masks (the outline needs a margin).
  struct Rendered {
    PixelBuffer fill;
    PixelBuffer outline;
    Vec2 origin;
  };
  Rendered render(std::string_view text, float pixelSize, float outlinePx = 0,
                  float lineAlign = 0) const;  // lineAlign: 0 left, 0.5 centre, 1 right

  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  struct Impl;
  Font();
  bool start(std::string name);  // reads the tables of the bytes in place
  std::unique_ptr<Impl> impl_;
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
  float size = 24;  // pixel height of a line's em square
  Color color = Color::white();
  TextAlign align = TextAlign::Left;  // of each line within the widest line
  float outlineWidth = 0;             // pixels; 0 for none
  Color outlineColor = Color::black();
};

// Screen-space drawing for overlays. Calls are only valid inside an overlay drawer.
class Graphics {
 public:
  virtual ~Graphics() = default;
  // The game view's size in pixels.
  virtual Vec2 size() const = 0;
  virtual void fillRect(Rect r, Color c) = 0;
  // A frame of `thickness` pixels inside r.
  virtual void strokeRect(Rect r, Color c, float thickness = 1) = 0;
  // The whole sprite stretched over dst, times tint; rotated by `degrees` clockwise about dst's
  // centre. The material's kind applies (Flash draws the shape in white); null means Normal.
  virtual void drawSprite(const Sprite& sprite, Rect dst, Color tint = Color::white(),
                          const Material* material = nullptr, float degrees = 0) = 0;
  // A part of the sprite (in its pixels, y down) over dst: for progress bars and sliced frames.
  virtual void drawSpriteRegion(const Sprite& sprite, Rect srcPixels, Rect dst,
                                Color tint = Color::white()) = 0;
  // Text with the top-left corner of its layout box at topLeft.
  virtual void drawText(const Font& font, std::string_view text, Vec2 topLeft,
                        const TextStyle& style) = 0;
  // Drawing outside the clip rectangle is dropped until clearClip(); clips do not nest.
  virtual void setClip(Rect r) = 0;
  virtual void clearClip() = 0;
  // Fills the letterbox bars around the game view, if any, so that a dimming over the whole view
  // reaches the screen's edges; clears the clip. Nothing where there is no such area.
  virtual void fillAroundView(Color) {}
};

// Where the game view lies in the window's drawable pixels.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const Viewport&) const = default;
};
// The largest centred 9:16 area of a w x h drawable (never smaller than 1 x 1).
Viewport letterbox(int drawableWidth, int drawableHeight);

// Draws the scene in the render phase: clears the whole output to black, then for each enabled
// camera (by depth) its background continued into the letterbox bars when the camera asks for it
// (Camera::setBarFillOrder), then its background and the sprites and trails within the 9:16 view,
// by sorting order, then z (farther first), then trails under sprites, then creation; then the
// overlay drawers in the order they were added. Opaque pictures are drawn without blending, and
// what an opaque sprite covering the whole view hides (the background colour, farther layers) is
// not drawn.
class RenderSystem : public System {
 public:
  using OverlayDrawer = std::function<void(Graphics&)>;

  // Draws with an SDL renderer that someone else owns (the platform's window renderer).
  explicit RenderSystem(SDL_Renderer* renderer);
  // Draws into a w x h image of its own with SDL's software renderer; needs no window and no video
  // driver (screenshot tests, benchmarks).
  static std::shared_ptr<RenderSystem> offscreen(int width, int height);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Frees the textures and lets go of the renderer before its owner destroys it; nothing is drawn
  // afterwards.
  void releaseRenderer();

  // Overlays draw after the scene by layer, lowest first, and within a layer in the order they
  // were added. Messages that must show over the game's own interface take kMessageLayer.
  static constexpr int kMessageLayer = 100;
  int addOverlay(OverlayDrawer draw, int layer = 0);
  void removeOverlay(int id);

  void onRender(Engine& engine) override;
  void onSceneUnloading(Scene& scene) override;
  // Draws the scene's frame now (onRender calls it); for tools that draw without running a frame.
  virtual void draw(Scene& scene);

  // The pixels drawn so far this frame, as RGB (alpha 255), row 0 at the top: the whole output, or
  // only the game view without the letterbox bars. Valid after the render phase and before the
  // frame is presented (a routine waiting EndOfFrame). Empty with an error line if they cannot be
  // read.
  virtual PixelBuffer readPixels(bool gameViewOnly = false);
  // The game view's place in the output, as of the last frame drawn.
  Viewport viewport() const { return viewport_; }
  // What the last frame drew: sprites, trails and overlay drawers run, and the pictures kept
  // ready at the size they are drawn at; for benchmarks and tests.
  struct Stats {
    int sprites = 0, trails = 0, overlays = 0;
    int scaledCopies = 0;
    int heldBack = 0;  // draws left out for want of a texture (setTextureMakingBudget)
    int labelsMade = 0;  // label textures made (a label whose size changes reuses a larger one)
  };
  Stats lastFrameStats() const { return stats_; }
  // At most this much real time of a frame's drawing goes by before new textures (pictures,
  // labels) stop being made in it; a draw whose texture is not made by then is left out of that
  // frame and counted (Stats::heldBack), and made in a later one. 0, the default: no limit. A
  // page sets one while it draws its first frame behind the loading screen, so that making every
  // texture of it does not hold the page in one long task.
  void setTextureMakingBudget(double seconds);

 protected:
  RenderSystem();  // for the null system
  void runOverlays(Graphics& g);

  struct Overlay {
    int id;
    int layer;
    OverlayDrawer draw;
  };
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  Viewport viewport_{0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight};
  Stats stats_;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
};

// For headless runs: draws no pixels, but still calls the overlay drawers (with a Graphics that
// draws nothing) so UI code runs exactly as it would on screen.
class NullRenderSystem final : public RenderSystem {
 public:
  NullRenderSystem() = default;
  void draw(Scene& scene) override;
  PixelBuffer readPixels(bool gameViewOnly = false) override;  // always empty
};

// PNG file bytes of the picture as 24-bit RGB (alpha dropped). Empty if the picture is empty.
std::vector<uint8_t> encodePng(const PixelBuffer& pixels);
// PNG file bytes with the alpha channel kept (icons). Empty if the picture is empty.
std::vector<uint8_t> encodePngWithAlpha(const PixelBuffer& pixels);
// Writes encodePng's bytes to path; false with an error line when it cannot.
bool savePng(const PixelBuffer& pixels, const std::string& path);

}  // namespace eng
