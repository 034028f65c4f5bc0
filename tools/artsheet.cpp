// Paints every picture of the game and lays them out on one contact sheet PNG, to look at the
// art without running the game.
//   artsheet [sheet.png] [--small small.png] [--only SECTION] [--zoom N] [--width PIXELS] [--times]
// --times lists how long each picture took to paint.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include "eng/kit/draw.h"
#include "game/content/art/Art.h"

namespace {

using eng::Color;
using eng::kit::Canvas;
using eng::kit::Path;
using eng::kit::Transform;

// Paints each group of pictures into a named section, places the sections on one sheet and writes
// that as a PNG. The sections own the pixels: main gets them from paintAll, may narrow them to one
// name, then hands them to layout, which keeps pointers into them until the sheet is drawn.
// Painting comes before the choice of section, so the printed totals cover the whole set even when
// one section is shown.
struct Section {
  std::string name;
  std::vector<art::Picture> pictures;
  int cell;  // cell height in pixels; width follows the widest picture
};

// Sets seconds to the time for the whole run; with times on, it also prints one line per section,
// not per picture. Sections keep the order of the add calls, which is their order down the sheet.
std::vector<Section> paintAll(double& seconds, bool times) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<Section> s;
  auto add = [&](std::string name, int cell, std::function<void(std::vector<art::Picture>&)> fill) {
    Section sec{std::move(name), {}, cell};
    auto start = std::chrono::steady_clock::now();
    fill(sec.pictures);
    if (times) {
      double ms =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000;
      std::printf("%-12s %3zu pictures %7.1f ms\n", sec.name.c_str(), sec.pictures.size(), ms);
    }
    // The move comes last because the timing line above still reads the name and the picture
    // count.
    s.push_back(std::move(sec));
  };
  add("planes", 140, [](auto& v) {
    for (int i = 0; i < art::kPlaneModels; ++i) v.push_back(art::plane(i));
  });
  // Bosses, sub-bosses and power-ups are numbered from 1, so their loops run up to and including
  // the count; the other loops start at 0 and stop before it.
  add("bosses", 220, [](auto& v) {
    for (int i = 1; i <= art::kBosses; ++i) v.push_back(art::boss(i));
  });
  add("subbosses", 150, [](auto& v) {
    for (int i = 1; i <= art::kSubBosses; ++i) v.push_back(art::subBoss(i));
  });
  add("bullets", 90, [](auto& v) {
    for (int i = 0; i < art::kBulletTypes; ++i) v.push_back(art::bullet(i));
    v.push_back(art::bigBullet());
    for (int i = 0; i < art::kEnemyBulletLevels; ++i) v.push_back(art::enemyBullet(i));
  });
  add("pickups", 110, [](auto& v) {
    v.push_back(art::star());
    v.push_back(art::starIcon());
    for (int i = 1; i <= art::kPowerUpKinds; ++i) v.push_back(art::powerUp(i));
    v.push_back(art::shieldBubble());
  });
  add("explosion", 130, [](auto& v) {
    for (int i = 0; i < art::kExplosionFrames; ++i) v.push_back(art::explosionFrame(i));
  });
  add("backgrounds", 440, [](auto& v) {
    for (int i = 0; i < art::kBackgrounds; ++i) v.push_back(art::background(i));
    v.push_back(art::menuBackground());
  });
  add("ui", 130, [](auto& v) {
    for (int i = 0; i < art::kTrophies; ++i) v.push_back(art::trophy(i));
    v.push_back(art::joystickBase());
    v.push_back(art::joystickHandle());
    v.push_back(art::buttonFrame());
    v.push_back(art::panelFrame());
    v.push_back(art::pauseIcon());
    v.push_back(art::soundIcon(true));
    v.push_back(art::soundIcon(false));
    v.push_back(art::musicIcon(true));
    v.push_back(art::musicIcon(false));
    v.push_back(art::chest(false));
    v.push_back(art::chest(true));
    v.push_back(art::appIcon(192));
    v.push_back(art::lockIcon());
    v.push_back(art::arrowLeft());
    v.push_back(art::arrowRight());
  });
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return s;
}

// Turns the text into quads at the origin, then scales and shifts each corner, so (x, y) is where
// the text starts whatever the scale. The shared static buffer means one call at a time.
void label(Canvas& c, float x, float y, const std::string& text, float scale) {
  static char buffer[60000];
  int quads =
      stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
  Path p;
  const float* v = reinterpret_cast<const float*>(buffer);
  // A vertex takes 16 bytes, the room of four floats, so a quad spans 16 floats and its corners
  // start at 0, 4, 8 and 12. The buffer holds 937 quads.
  for (int q = 0; q < quads; ++q, v += 16) {
    // Four vertices of x, y, z and a packed colour.
    p.polygon({{x + v[0] * scale, y + v[1] * scale},
               {x + v[4] * scale, y + v[5] * scale},
               {x + v[8] * scale, y + v[9] * scale},
               {x + v[12] * scale, y + v[13] * scale}});
  }
  c.fill(p, Color(0.85f, 0.88f, 0.95f));
}

// Lays the sections out in rows that wrap at the sheet's width.
eng::PixelBuffer layout(const std::vector<Section>& sections, int width, float zoom) {
  // Works in two passes: the canvas needs its height up front, and that is known only once every
  // picture has a place.
  const int pad = int(8 * zoom), head = int(22 * zoom);
  struct Place {
    const art::Picture* pic;
    float x, y, scale;
  };
  std::vector<Place> places;
  std::vector<std::pair<std::string, float>> titles;
  float y = pad;
  for (const Section& s : sections) {
    titles.push_back({s.name, y});
    y += head;
    float x = pad, rowH = 0;
    for (const art::Picture& p : s.pictures) {
      float cell = s.cell * zoom;
      // Shrinks tall pictures to the cell but never enlarges beyond the zoom. At zoom 1 with a
      // cell of 140, a picture 280 high is halved, while one 70 high stays 70. The max avoids
      // dividing by a zero height.
      float scale = std::min(1.0f * zoom, cell / std::max(1, p.pixels.height()));
      float w = p.pixels.width() * scale, h = p.pixels.height() * scale;
      // At width 1600 and zoom 1 the limit is 1592, so a picture 300 wide at x = 1300 moves to the
      // next row. The second test keeps a picture wider than the sheet at the start of its row
      // instead of leaving an empty row before it.
      if (x + w > width - pad && x > pad) {
        x = pad;
        y += rowH + pad;
        rowH = 0;
      }
      places.push_back({&p, x, y, scale});
      x += w + pad;
      rowH = std::max(rowH, h);
    }
    y += rowH + pad * 2;
  }
  // With no sections y is still pad, so an unknown --only name gives a blank strip 8 pixels high
  // at zoom 1.
  Canvas sheet(width, int(y));
  sheet.clear(Color::rgb8(0x20242c));
  for (auto& [name, ty] : titles) label(sheet, pad, ty + 4 * zoom, name, 2 * zoom);
  for (const Place& pl : places) {
    float w = pl.pic->pixels.width() * pl.scale, h = pl.pic->pixels.height() * pl.scale;
    // A checkerboard shows where pictures are transparent.
    Path light;
    // Squares in the last column and row are cut to the picture's edge: at zoom 1, a width of 20
    // gives squares of 8, 8 and 4.
    float sq = 8 * zoom;
    for (float cy = 0; cy < h; cy += sq)
      for (float cx = 0; cx < w; cx += sq)
        if ((int(cx / sq) + int(cy / sq)) % 2 == 0)
          light.rect({pl.x + cx, pl.y + cy, std::min(sq, w - cx), std::min(sq, h - cy)});
    sheet.fill(Path().rect({pl.x, pl.y, w, h}), Color::rgb8(0x3a404c));
    sheet.fill(light, Color::rgb8(0x454c5a));
    sheet.drawImage(pl.pic->pixels, Transform::translate(pl.x, pl.y) * Transform::scale(pl.scale));
  }
  return sheet.toPixels();
}

// Expects four bytes per pixel and rows with no padding between them; false means the file was not
// written.
bool writePng(const char* path, const eng::PixelBuffer& img) {
  return stbi_write_png(path, img.width(), img.height(), 4, img.data(), img.width() * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = "artsheet.png";
  const char* small = nullptr;
  const char* only = nullptr;
  float zoom = 1;
  int width = 1600;
  bool times = false;
  // An argument that matches no option becomes the output path, and the last one given wins.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--small") && i + 1 < argc)
      small = argv[++i];
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else if (!std::strcmp(argv[i], "--zoom") && i + 1 < argc)
      zoom = std::stof(argv[++i]);
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc)
      width = std::stoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--times"))
      times = true;
    else
      out = argv[i];
  }
  double seconds = 0;
  std::vector<Section> sections = paintAll(seconds, times);
  size_t pixels = 0, count = 0;
  for (const Section& s : sections)
    for (const art::Picture& p : s.pictures) {
      pixels += size_t(p.pixels.width()) * p.pixels.height();
      ++count;
    }
  std::printf("painted %zu pictures, %.2f Mpx, in %.1f ms\n", count, pixels / 1e6, seconds * 1000);
  if (only) {
    std::vector<Section> picked;
    for (Section& s : sections)
      if (s.name == only) picked.push_back(std::move(s));
    sections = std::move(picked);
  }
  eng::PixelBuffer sheet = layout(sections, width, zoom);
  if (!writePng(out, sheet)) {
    std::fprintf(stderr, "could not write %s\n", out);
    return 1;
  }
  std::printf("wrote %s (%dx%d)\n", out, sheet.width(), sheet.height());
  if (small) {
    // Integer halving drops an odd pixel: a sheet 1601 wide gives 800. The full sheet is already
    // written by now, so a failure here changes only the exit code.
    Canvas c(sheet.width() / 2, sheet.height() / 2);
    c.drawImage(sheet, Transform::scale(0.5f));
    if (!writePng(small, c.toPixels())) return 1;
    std::printf("wrote %s\n", small);
  }
  return 0;
}
