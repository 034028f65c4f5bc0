#pragma once
// The SDL side of drawing: textures made from sprites and text, kept while they are used, and the
// primitive calls both the scene pass and the overlays draw with. Coordinates are pixels of the
// game view (the renderer's viewport), y down.
#include <SDL.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/graphics.h"

namespace eng::detail {

class SdlCanvas final : public Graphics {
 public:
  explicit SdlCanvas(SDL_Renderer* renderer);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // Frees every texture; the canvas must not draw afterwards.
  void releaseTextures();
  // Starts a frame: textures unused for a while are freed now and then.
  void beginFrame(Vec2 viewSize);
  // The scene drawn so far is going: its textures that the next scene has not drawn within a
  // few frames are freed then.
  void sceneEnded();

  // The sprite (or the part `src` of its pixels) over dst, flipped, then turned `clockwise` degrees
  // about `centre` (relative to dst's corner). The material decides the texture, colour and blend.
  void blitMirroredInClip(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                          SDL_RendererFlip flip);
  void blit(const Sprite& sprite, const Material* material, const SDL_Rect* src,
            const SDL_FRect& dst, double clockwise, SDL_FPoint centre, SDL_RendererFlip flip,
            Color color);
  // Untextured triangles with per-vertex colours (trails).
  void drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                     SDL_BlendMode blend);

  Vec2 size() const override { return viewSize_; }
  void fillRect(Rect r, Color c) override;
  void strokeRect(Rect r, Color c, float thickness) override;
  void drawSprite(const Sprite& sprite, Rect dst, Color tint, const Material* material,
                  float degrees) override;
  void drawSpriteRegion(const Sprite& sprite, Rect srcPixels, Rect dst, Color tint) override;
  void drawText(const Font& font, std::string_view text, Vec2 topLeft,
                const TextStyle& style) override;
  void setClip(Rect r) override;
  void clearClip() override;
  void fillAroundView(Color c) override;

  size_t textureCount() const { return sprites_.size() + texts_.size(); }
  // Pictures kept ready at the size they are drawn at (see scaledCopy).
  size_t scaledCopyCount() const { return scaledCopies_; }
  // At most this much real time of a frame's drawing goes by before new textures stop being made
  // in it (0: no limit); a draw whose texture is not made by then is left out of the frame.
  void setMakingBudget(double seconds) { makingBudget_ = seconds; }
  // Draws left out of this frame for that.
  int heldBack() const { return heldBack_; }
  // Label textures made in this frame.
  int labelsMade() const { return labelsMade_; }

 private:
  struct SpriteTextures {
    SDL_Texture* normal = nullptr;
    SDL_Texture* white = nullptr;  // the shape in plain white, made on first use
    uint64_t lastUsed = 0;
  };
  struct TextTextures {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    Vec2 origin;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  // The part of a texture drawn at one size, with the size it is drawn at.
  struct ScaledKey {
    SDL_Texture* texture;
    int x, y, w, h;  // the part; w = 0 for all of it
    int drawnW, drawnH;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const;
  };
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;  // made once the same drawing came two frames running
    uint64_t lastUsed = 0;
  };
  SDL_Texture* textureFor(const Sprite& sprite, bool white);
  SDL_Texture* scaledCopy(SDL_Texture* tex, const SDL_Rect* src, SDL_FRect& dst);
  void dropScaledCopies(bool all);
  SDL_Texture* upload(const PixelBuffer& pixels);
  // Frees the textures of pictures last drawn before the one frame and of labels last drawn
  // before the other.
  void evict(uint64_t spritesUsedBefore, uint64_t textsUsedBefore);

  SDL_Renderer* renderer_;
  Vec2 viewSize_{};
  uint64_t frame_ = 0;
  bool sceneEnded_ = false;
  uint64_t sceneEndedAt_ = 0;
  uint64_t trimAt_ = 0;  // the frame at which the heap is trimmed after textures went; 0: none
  std::unordered_map<uint64_t, SpriteTextures> sprites_;
  std::unordered_map<std::string, TextTextures> texts_;
  std::string textKey_;  // drawText's key, its buffer kept between calls
  // A label as drawn at any size (the same font, text, alignment and outline for its size): the
  // texture made for it that a label changing size from frame to frame (a pop, a pulse) is drawn
  // from, scaled down, rather than having one made at every size it passes.
  struct TextFamily {
    std::string made;  // the texture's key in texts_
    float madeSize = 0;
    // Sizes asked for and not found in this frame and in the frame before: labels of the same
    // text may be drawn at several sizes at once.
    std::vector<float> missedNow, missedBefore;
    uint64_t frame = 0;  // of missedNow
  };
  std::unordered_map<std::string, TextFamily> textFamilies_;
  std::string familyKey_;
  int labelsMade_ = 0;
  // Whether a texture may still be made in this frame; counts a draw held back when not.
  bool mayMakeTexture();
  double makingBudget_ = 0;
  std::chrono::steady_clock::time_point frameStart_;
  int heldBack_ = 0;
  bool madeOne_ = false;  // a texture was made in this frame
  // SDL's software renderer scales a blended picture through a new surface at every copy; a
  // picture drawn at the same size frame after frame is scaled once instead.
  bool software_ = false;
  bool keepScaledCopies_ = false;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
  std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled_;
  size_t scaledCopies_ = 0;  // entries of scaled_ with a texture
};

SDL_Color toSdl(Color c);

}  // namespace eng::detail
