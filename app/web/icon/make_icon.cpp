// Paints the web app's icon with the game's art and writes it as PNG files, one per size:
//   make_icon OUT_DIR 48 192   ->   OUT_DIR/icon-48.png, OUT_DIR/icon-192.png
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "game/content/art/Art.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const eng::PixelBuffer icon = art::appIcon(size).pixels;
    // The manifest promises each size exactly.
    if (icon.width() != size || icon.height() != size) {
      std::fprintf(stderr, "make_icon: asked for %s px, the art painted %dx%d\n", argv[i],
                   icon.width(), icon.height());
      return 1;
    }
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), size, size, 4, icon.data(), size * 4)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
