// Paints the web app's icon with the game's art and writes it as PNG files, one per size:
//   make_icon OUT_DIR 192 512   ->   OUT_DIR/icon-192.png, OUT_DIR/icon-512.png
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "eng/kit/draw.h"
#include "game/content/art/Art.h"

namespace {

using eng::Color;
using eng::Vec2;
namespace kit = eng::kit;

// Stands in while the art has no icon of the asked size: a plane over a night sky.
eng::PixelBuffer fallbackIcon(int px) {
  kit::Canvas c(px, px);
  c.scale(float(px));
  c.fill(kit::Path().roundRect({0, 0, 1, 1}, 0.18f),
         kit::Paint::linear({0, 0}, {0, 1}, Color::rgb8(0x16306e), Color::rgb8(0x060a18)));
  kit::Path plane;
  plane.polygon({{0.5f, 0.14f}, {0.56f, 0.38f}, {0.86f, 0.56f}, {0.86f, 0.63f}, {0.56f, 0.57f},
                 {0.55f, 0.74f}, {0.66f, 0.82f}, {0.66f, 0.87f}, {0.5f, 0.83f}, {0.34f, 0.87f},
                 {0.34f, 0.82f}, {0.45f, 0.74f}, {0.44f, 0.57f}, {0.14f, 0.63f}, {0.14f, 0.56f},
                 {0.44f, 0.38f}});
  c.glow(plane, Color(0.3f, 0.7f, 1, 0.8f), 0.05f);
  c.fill(plane, kit::Paint::linear({0.3f, 0}, {0.7f, 0}, Color::rgb8(0xcfd8e6), Color::rgb8(0x8b98ad)));
  c.fill(kit::Path().ellipse({0.5f, 0.36f}, {0.025f, 0.07f}), Color::rgb8(0x49c6ff));
  return c.toPixels();
}

bool writePng(const eng::PixelBuffer& px, const std::string& path) {
  return stbi_write_png(path.c_str(), px.width(), px.height(), 4, px.data(), px.width() * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 4096) {
      std::fprintf(stderr, "make_icon: bad size '%s'\n", argv[i]);
      return 2;
    }
    eng::PixelBuffer icon = art::appIcon(size).pixels;
    if (icon.width() != size || icon.height() != size) {
      std::fprintf(stderr, "make_icon: the art gave a %dx%d icon for %d px; painting the stand-in\n",
                   icon.width(), icon.height(), size);
      icon = fallbackIcon(size);
    }
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!writePng(icon, path)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
