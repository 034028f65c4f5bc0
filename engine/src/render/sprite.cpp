/*
 * Holds a sprite's pixels and the materials it can be drawn with, where a sprite that knows how to
 * reload itself may drop its pixels and have them made again by loadPixels() when next wanted.
 */
#include <atomic>

#include "eng/log.h"
#include "eng/render.h"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextSpriteId{1};
}

Sprite::Sprite(PixelBuffer pixels, float pixelsPerUnit, Vec2 pivot)
    : pixels_(std::move(pixels)),
      pixelsPerUnit_(pixelsPerUnit),
      pivot_(pivot),
      id_(g_nextSpriteId++) {
  // Written as a negation so that NaN, which fails any comparison, also falls back to 100.
  if (!(pixelsPerUnit_ > 0)) {
    logError("Sprite with " + std::to_string(pixelsPerUnit) + " pixels per unit; using 100");
    pixelsPerUnit_ = 100;
  }
  opaque_ = !pixels_.empty();
  for (int y = 0; y < pixels_.height() && opaque_; ++y)
    for (int x = 0; x < pixels_.width() && opaque_; ++x) opaque_ = pixels_.at(x, y).a == 255;
}

const PixelBuffer& Sprite::loadPixels() const {
  if (pixels_.empty() && reload_ && pixels_.width() > 0) {
    PixelBuffer again = reload_();
    // Only a picture of the same size is taken, so the dimensions stay as they were. After a
    // failure pixels_ is still empty, and the next call tries again.
    if (again.width() == pixels_.width() && again.height() == pixels_.height() && !again.empty())
      pixels_ = std::move(again);
    else
      logError("Cannot make the picture " + assetName() + " again: it is drawn blank");
  }
  return pixels_;
}

void Sprite::dropPixels() const {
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
  // Made on the first call and shared afterwards, so the returned reference stays valid.
  static const MaterialPtr m = create("Default", MaterialKind::Normal);
  return m;
}

}  // namespace eng
