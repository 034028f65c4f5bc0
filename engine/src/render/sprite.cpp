/*
 * Builds sprites from pixel buffers, either at once or through a maker function that runs later,
 * and creates materials. Both routes go through takePicture, so scale checking and the opacity
 * scan apply to late pictures too. Pixels can be dropped and made again while the sprite keeps its
 * id.
 */
#include <atomic>

#include "eng/log.h"
#include "eng/render.h"

namespace eng {
namespace {
// Atomic, so sprites constructed on different threads still get distinct ids.
std::atomic<uint64_t> g_nextSpriteId{1};
}

Sprite::Sprite(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot) : id_(g_nextSpriteId++) {
  takePicture(std::move(pixels), pixelsPerUnit, pivot);
}

void Sprite::takePicture(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot) const {
  pixels_ = std::move(pixels);
  pixelsPerUnit_ = pixelsPerUnit;
  pivot_ = pivot;
  // Negated so that NaN is caught along with zero and negative values.
  if (!(pixelsPerUnit_ > 0)) {
    logError("Sprite with " + std::to_string(pixelsPerUnit) + " pixels per unit; using 100");
    pixelsPerUnit_ = 100;
  }
  // An empty picture counts as not opaque; otherwise the scan stops at the first pixel whose alpha
  // is below 255.
  opaque_ = !pixels_.empty();
  for (int y = 0; y < pixels_.height() && opaque_; ++y)
    for (int x = 0; x < pixels_.width() && opaque_; ++x) opaque_ = pixels_.at(x, y).a == 255;
}

std::shared_ptr<Sprite> Sprite::createLater(std::function<Made()> make) {
  auto s = std::make_shared<Sprite>(PixelBuffer(), 100.0f, Vec2{0.5f, 0.5f});
  s->make_ = std::move(make);
  return s;
}

void Sprite::makeLater() const {
  // Taken out first: whatever the maker asks of this sprite sees it as made (blank), not again.
  auto make = std::move(make_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  make_ = nullptr;
  try {
    Made m = make();
    takePicture(std::move(m.pixels), m.pixelsPerUnit, m.pivot);
  } catch (const std::exception& e) {
    logError("Cannot make the picture " + assetName() + ": " + e.what() + "; it is drawn blank");
  }
}

const PixelBuffer& Sprite::loadPixels() const {
  // Empty pixels with a width above zero mean a dropped picture, not a blank one; the remade one
  // must match the old size.
  if (pixels_.empty() && reload_ && pixels_.width() > 0) {
    PixelBuffer again = reload_();
    if (again.width() == pixels_.width() && again.height() == pixels_.height() && !again.empty())
      pixels_ = std::move(again);
    else
      logError("Cannot make the picture " + assetName() + " again: it is drawn blank");
  }
  return pixels_;
}

void Sprite::dropPixels() const {
  // Without reload_ the pixels could not be made again, so they stay.
  if (reload_) pixels_.releasePixels();
}

std::shared_ptr<Sprite> Sprite::create(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot) {
  return std::make_shared<Sprite>(std::move(pixels), pixelsPerUnit, pivot);
}

Material::Material(std::string name, MaterialKind kind, Color color) : kind_(kind), color_(color) {
  setAssetName(std::move(name));
}

std::shared_ptr<Material> Material::create(std::string name, MaterialKind kind, Color color) {
  return std::make_shared<Material>(std::move(name), kind, color);
}

const MaterialPtr& Material::defaultMaterial() {
  static const MaterialPtr m = create("Default", MaterialKind::Normal);
  return m;
}

}  // namespace eng
