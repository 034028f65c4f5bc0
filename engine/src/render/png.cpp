/*
 * Encodes pixel buffers as PNG through stb_image_write and saves them to disk. encodePng leaves
 * alpha out and encodePngWithAlpha keeps it; both return no bytes for an empty picture or a failed
 * encode, and savePng, which uses the former, relies on that.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>

#include "eng/graphics.h"
#include "eng/log.h"

namespace eng {

std::vector<uint8_t> encodePng(const PixelBuffer& pixels) {
  std::vector<uint8_t> out;
  if (pixels.empty()) return out;
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(pixels.width()) * pixels.height() * 3);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      const Rgba8& p = pixels.at(x, y);
      rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
  }
  // Appends, since the encoder may deliver its output in pieces. It captures nothing, as the
  // library takes a plain function pointer, and gets the vector through ctx.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* b = static_cast<uint8_t*>(data);
    v->insert(v->end(), b, b + size);
  };
  if (!stbi_write_png_to_func(sink, &out, pixels.width(), pixels.height(), 3, rgb.data(),
                              pixels.width() * 3))
    out.clear();
  return out;
}

std::vector<uint8_t> encodePngWithAlpha(const PixelBuffer& pixels) {
  std::vector<uint8_t> out;
  if (pixels.empty()) return out;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* b = static_cast<uint8_t*>(data);
    v->insert(v->end(), b, b + size);
  };
  // The buffer is passed as it is, so its rows must be packed at four bytes a pixel.
  if (!stbi_write_png_to_func(sink, &out, pixels.width(), pixels.height(), 4, pixels.data(),
                              pixels.width() * 4))
    out.clear();
  return out;
}

bool savePng(const PixelBuffer& pixels, const std::string& path) {
  std::vector<uint8_t> bytes = encodePng(pixels);
  if (bytes.empty()) {
    logError("Cannot encode an empty picture as PNG: " + path);
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    logError("Cannot write " + path);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that it runs even after a failed write; it can also
  // report an error in flushing the last bytes.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) logError("Cannot write " + path);
  return ok;
}

}  // namespace eng
