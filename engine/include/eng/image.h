#pragma once
// An RGBA8 pixel buffer, row 0 at the top. The drawing kit paints into it; sprites are made from
// it.
#include <cstdint>
#include <vector>

#include "eng/math.h"

namespace eng {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height, Rgba8 fill = {})
      : w_(width), h_(height), px_(size_t(width) * height, fill) {}

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return px_.empty(); }
  Rgba8& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
  const Rgba8& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  const Rgba8* data() const { return px_.data(); }
  Rgba8* data() { return px_.data(); }
  // Frees the pixels and keeps the size: empty() from then on, width() and height() as before.
  void releasePixels() { std::vector<Rgba8>().swap(px_); }

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba8> px_;
};

}  // namespace eng
