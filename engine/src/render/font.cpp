/*
 * Loads TrueType fonts, measures and wraps text, and turns it into pixel images. fromFile maps a
 * file where it can and otherwise reads it through fromMemory; both paths fill Impl and end in
 * start, which must succeed before the font is handed out. measure and render split lines and add
 * up advances the same way, so a measured box fits the rendered text. loadDefault keeps its result
 * per thread and weight. The define makes stb_truetype place its function bodies here, so only one
 * source file of the program may have it.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "eng/graphics.h"
#include "eng/log.h"

namespace eng {

struct Font::Impl {
  // The font file: read into `owned`, or mapped (a file's pages are the system's to drop and
  // read again, where a copy would be private memory for the whole run).
  std::vector<uint8_t> owned;
  // Points into owned or at the mapping. info keeps this pointer too, so the bytes must neither
  // move nor go away while the font is in use.
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  void* mapped = nullptr;
  ~Impl() {
#ifndef __EMSCRIPTEN__
    // Unmaps by size, which therefore has to stay the length that was mapped.
    if (mapped) munmap(mapped, size);
#endif
  }
  stbtt_fontinfo info{};
  // In the font's own units, not pixels; descent is normally negative, being below the baseline.
  int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Decodes UTF-8; a damaged sequence reads as U+FFFD and decoding goes on after it.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i]);
    // The lead byte's high bits tell how many bytes follow: 0xC3 is 110 in its top three bits, so
    // one. A continuation byte in this place gives -1.
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xe  ? 2
                : (b >> 3) == 0x1e ? 3
                                   : -1;
    // Catches a sequence cut off by the end of the text: three bytes starting at index 4 of 6 give
    // 4 + 2 >= 6. For plain ASCII the limit is one higher and is never met.
    if (extra < 0 || i + size_t(std::max(extra, 0)) >= s.size() + (extra == 0)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1f is 3, and the loop below makes it
    // 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = uint8_t(s[i + k]);
      if ((c >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      // Moves on by a single byte, so a good character that starts inside the damaged sequence is
      // still read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

std::vector<std::vector<uint32_t>> splitLines(std::string_view text) {
  // There is at least one line, even for empty text, and a final line break adds an empty one.
  // Carriage returns are dropped, so both common line endings give the same lines.
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t cp : decodeUtf8(text)) {
    if (cp == '\n') {
      lines.emplace_back();
    } else if (cp != '\r') {
      lines.back().push_back(cp);
    }
  }
  return lines;
}

// render repeats these steps to place its glyphs; change both together, or alignment and image
// width stop matching the text.
float lineWidth(const stbtt_fontinfo& info, const std::vector<uint32_t>& line, float scale) {
  float x = 0;
  int prev = 0;
  for (uint32_t cp : line) {
    int g = stbtt_FindGlyphIndex(&info, int(cp));
    if (prev) x += scale * float(stbtt_GetGlyphKernAdvance(&info, prev, g));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
    x += scale * float(adv);
    prev = g;
  }
  return x;
}

// Grows the coverage mask by r pixels in every direction (a round brush): each pixel takes the
// most of any covered pixel within the brush, the ones at its rim counted partly, which keeps the
// outline smooth. The brush's offsets are tried heaviest first, so a pixel stops looking as soon
// as nothing left could give it more, and a pixel with nothing covered near it is not looked at:
// an outlined label is made several times faster than by trying every offset everywhere.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, float r) {
  std::vector<uint8_t> out(src.size(), 0);
  const int ri = int(std::ceil(r));
  struct Tap {
    int dx, dy;
    float weight;
    int most;  // the most this offset can give: a fully covered pixel's share
  };
  std::vector<Tap> taps;
  for (int dy = -ri; dy <= ri; ++dy)
    for (int dx = -ri; dx <= ri; ++dx) {
      // Full weight up to distance r, then falling to nothing at r + 1. For r = 1.5 an offset of 1
      // weighs 1, an offset of 2 weighs 0.5 and gives at most 127, and the corner at (2, 2) is
      // left out.
      const float weight = clampf(r + 1 - std::sqrt(float(dx * dx + dy * dy)), 0, 1);
      if (weight > 0) taps.push_back({dx, dy, weight, int(255.0f * weight)});
    }
  std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.dx * a.dx + a.dy * a.dy < b.dx * b.dx + b.dy * b.dy;
  });
  // Covered pixels counted over every rectangle from the origin, to find the pixels with none
  // within the brush's reach.
  const int pw = w + 1;
  // One extra row and column of zeros, so a rectangle that starts at the mask's edge needs no
  // special case.
  std::vector<int> covered(size_t(pw) * size_t(h + 1), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      covered[size_t(y + 1) * pw + x + 1] = covered[size_t(y) * pw + x + 1] +
                                           covered[size_t(y + 1) * pw + x] -
                                           covered[size_t(y) * pw + x] + (src[size_t(y) * w + x] != 0);
  auto anyCovered = [&](int x0, int y0, int x1, int y1) {  // inclusive, clamped to the mask
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
    // The count up to the far corner, less the strips above and to the left, plus the corner both
    // strips took away.
    return covered[size_t(y1 + 1) * pw + x1 + 1] - covered[size_t(y0) * pw + x1 + 1] -
               covered[size_t(y1 + 1) * pw + x0] + covered[size_t(y0) * pw + x0] >
           0;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!anyCovered(x - ri, y - ri, x + ri, y + ri)) continue;
      int best = 0;
      for (const Tap& t : taps) {
        // Relies on the sort: later offsets weigh no more than this one, so none of them can beat
        // best.
        if (best >= t.most) break;
        const int yy = y + t.dy, xx = x + t.dx;
        if (yy < 0 || yy >= h || xx < 0 || xx >= w) continue;
        best = std::max(best, int(float(src[size_t(yy) * w + xx]) * t.weight));
      }
      out[size_t(y) * w + x] = uint8_t(best);
    }
  }
  return out;
}

PixelBuffer maskToPixels(const std::vector<uint8_t>& mask, int w, int h) {
  PixelBuffer p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y) = {255, 255, 255, mask[size_t(y) * w + x]};
  return p;
}

// The reader trusts the table directory, so a truncated or damaged file is turned away here first.
bool tablesInside(const uint8_t* d, size_t size, int offset) {
  // Numbers in a font file are stored with the high byte first.
  auto u16 = [&](size_t at) { return uint32_t(d[at]) << 8 | d[at + 1]; };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  size_t base = size_t(offset);
  if (base + 12 > size) return false;
  size_t tables = u16(base + 4);
  // The whole directory, 12 bytes of header and 16 per table, has to fit before any record in it
  // is read.
  if (tables == 0 || base + 12 + tables * 16 > size) return false;
  for (size_t i = 0; i < tables; ++i) {
    size_t rec = base + 12 + i * 16;
    // Added in 64 bits, so a start near the 32-bit limit cannot wrap round to a small sum and
    // pass.
    uint64_t start = u32(rec + 8), length = u32(rec + 12);
    if (start + length > size) return false;
  }
  return true;
}

// Plain stdio rather than a file stream: the browser build then carries no stream machinery.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::shared_ptr<Font> loadFirst(const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    // Only a missing file is passed over quietly. One that opens but is no font is still logged by
    // start, and the search goes on.
    if (auto font = Font::fromFile(p, /*quietIfMissing=*/true)) return font;
  }
  return nullptr;
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

std::shared_ptr<Font> Font::fromMemory(std::vector<uint8_t> bytes, std::string name) {
  std::shared_ptr<Font> font(new Font());
  Impl& im = *font->impl_;
  im.owned = std::move(bytes);
  // Taken after the move, so that it points into the buffer this font now owns.
  im.bytes = im.owned.data();
  im.size = im.owned.size();
  return font->start(std::move(name)) ? font : nullptr;
}

bool Font::start(std::string name) {
  Impl& im = *impl_;
  int offset = im.size >= 12 ? stbtt_GetFontOffsetForIndex(im.bytes, 0) : -1;
  // The order matters: the tables are checked before stbtt_InitFont follows their offsets. Index 0
  // above picks the first font of a collection.
  if (offset < 0 || !tablesInside(im.bytes, im.size, offset) ||
      !stbtt_InitFont(&im.info, im.bytes, offset)) {
    logError("Not a font: " + name);
    return false;
  }
  stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
  setAssetName(std::move(name));
  return true;
}

std::shared_ptr<Font> Font::fromFile(const std::string& path, bool quietIfMissing) {
#ifndef __EMSCRIPTEN__
  // Mapped where the system can: a page's copy of the file costs nothing private.
  if (int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    struct stat st {};
    void* m = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
      m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    // The mapping stays valid after the descriptor is closed. An empty file or a failed mapping
    // falls through to plain reading below.
    if (m != MAP_FAILED) {
      std::shared_ptr<Font> font(new Font());
      Impl& im = *font->impl_;
      im.mapped = m;
      im.bytes = static_cast<const uint8_t*>(m);
      im.size = size_t(st.st_size);
      // A mapped file that is not a font ends here; reading it again would give the same bytes.
      // Dropping the Font unmaps it.
      return font->start(path) ? font : nullptr;
    }
  }
#endif
  std::vector<uint8_t> bytes;
  if (!readWhole(path, bytes)) {
    if (!quietIfMissing) logError("Cannot open font " + path);
    return nullptr;
  }
  return fromMemory(std::move(bytes), path);
}

namespace {
std::vector<std::string>& searchFolders() {
  thread_local std::vector<std::string> folders;
  return folders;
}
}  // namespace

void Font::addSearchFolder(std::string folder) {
  // loadDefault joins folder and file name directly, so the slash has to be there. Folders added
  // after a weight was first looked up do not affect it on that thread.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  searchFolders().push_back(std::move(folder));
}

std::shared_ptr<Font> Font::loadDefault(bool bold) {
  struct Slot {
    bool tried = false;
    std::shared_ptr<Font> font;
  };
  thread_local Slot slots[2];
  Slot& slot = slots[bold ? 1 : 0];
  if (slot.tried) return slot.font;
  // Set before the search, so a failure is remembered as well: the folders are not tried again and
  // the error is logged once per thread and weight.
  slot.tried = true;
  const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> paths;
  // Candidates are tried in the order they are added here, the environment variable first; an
  // empty value counts as unset.
  if (const char* env = std::getenv(bold ? "VANTOREL_FONT_BOLD" : "VANTOREL_FONT"); env && *env)
    paths.push_back(env);
  for (const std::string& folder : searchFolders()) paths.push_back(folder + file);
  paths.push_back("fonts/" + file);
  paths.push_back("/fonts/" + file);
  paths.push_back("/usr/share/fonts/truetype/dejavu/" + file);
  slot.font = loadFirst(paths);
  if (!slot.font) logError("No font found: " + file + " (set VANTOREL_FONT to a .ttf file)");
  return slot.font;
}

Font::Metrics Font::metrics(float pixelSize) const {
  float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  // descent is subtracted because it is negative: with 2000 units to the em and a size of 20,
  // ascent 1900, descent -500 and no gap give 19 + 5 = 24 pixels of line height.
  return {s * float(impl_->ascent), s * float(impl_->descent),
          s * float(impl_->ascent - impl_->descent + impl_->lineGap)};
}

std::string Font::wrap(std::string_view text, float size, float maxWidth) const {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    size_t w = start;
    while (w < end) {
      size_t space = text.find(' ', w);
      // A space found beyond this line's end belongs to a later line, so the word stops at the
      // line's end.
      if (space == std::string_view::npos || space > end) space = end;
      std::string word(text.substr(w, space - w));
      w = space + 1;
      // Leading and repeated spaces give empty words and vanish from the result.
      if (word.empty()) continue;
      std::string longer = line.empty() ? word : line + " " + word;
      // A word wider than maxWidth is not cut; it gets a line of its own.
      if (line.empty() || measure(longer, size).x <= maxWidth) {
        line = std::move(longer);
      } else {
        out += line + "\n";
        line = std::move(word);
      }
    }
    out += line;
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

Vec2 Font::measure(std::string_view text, float pixelSize) const {
  // Written as a negation so that a NaN size is turned away too.
  if (text.empty() || !(pixelSize > 0)) return {0, 0};
  float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  auto lines = splitLines(text);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, lineWidth(impl_->info, l, s));
  return {w, metrics(pixelSize).lineHeight * float(lines.size())};
}

Font::Rendered Font::render(std::string_view text, float pixelSize, float outlinePx,
                            float lineAlign) const {
  Rendered out;
  if (text.empty() || !(pixelSize > 0)) return out;
  const stbtt_fontinfo& info = impl_->info;
  float s = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
  Metrics m = metrics(pixelSize);
  auto lines = splitLines(text);
  std::vector<float> widths;
  float boxW = 0;
  for (const auto& l : lines) {
    widths.push_back(lineWidth(info, l, s));
    boxW = std::max(boxW, widths.back());
  }
  float outline = std::max(0.0f, outlinePx);
  // Glyphs may reach a little beyond their advance box; the outline needs its width on each side.
  int margin = int(std::ceil(outline)) + int(std::ceil(pixelSize * 0.25f)) + 1;
  // Size 20 with an outline of 2 gives a margin of 2 + 5 + 1 = 8, so a text box 100 wide becomes
  // an image 116 wide.
  int w = int(std::ceil(boxW)) + 2 * margin;
  int h = int(std::ceil(m.lineHeight * float(lines.size()))) + 2 * margin;
  std::vector<uint8_t> mask(size_t(w) * h, 0), glyph;
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = float(margin) + (boxW - widths[li]) * clampf(lineAlign, 0, 1);
    float baseline = float(margin) + m.ascent + m.lineHeight * float(li);
    int prev = 0;
    for (uint32_t cp : lines[li]) {
      int g = stbtt_FindGlyphIndex(&info, int(cp));
      if (prev) x += s * float(stbtt_GetGlyphKernAdvance(&info, prev, g));
      // The fraction goes into the glyph's rasterising instead of being rounded off, so spacing
      // stays even: x = 12.3 draws at column 12 with a shift of 0.3.
      float fx = std::floor(x), shift = x - fx;
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBoxSubpixel(&info, g, s, s, shift, 0, &x0, &y0, &x1, &y1);
      int gw = x1 - x0, gh = y1 - y0;
      // A space has an empty box: nothing is drawn, but the advance below still counts.
      if (gw > 0 && gh > 0) {
        glyph.assign(size_t(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, glyph.data(), gw, gh, gw, s, s, shift, 0, g);
        // y0 is measured from the baseline with y down, so it is negative for parts above it. The
        // baseline is rounded once per line, which keeps its glyphs on the same pixel row.
        int ox = int(fx) + x0, oy = int(std::lround(baseline)) + y0;
        for (int yy = 0; yy < gh; ++yy) {
          int ty = oy + yy;
          // Glyph parts that reach past the margin are cut off here; writing them would run
          // outside the mask.
          if (ty < 0 || ty >= h) continue;
          for (int xx = 0; xx < gw; ++xx) {
            int tx = ox + xx;
            if (tx < 0 || tx >= w) continue;
            uint8_t& d = mask[size_t(ty) * w + tx];
            // Overlapping glyphs add up and stop at 255: 200 and 100 give 255, where a plain byte
            // would wrap to 44.
            d = uint8_t(std::min(255, int(d) + int(glyph[size_t(yy) * gw + xx])));
          }
        }
      }
      int adv = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
      x += s * float(adv);
      prev = g;
    }
  }
  out.fill = maskToPixels(mask, w, h);
  // The outline image holds the whole thickened text, letters included, at the fill's size, so
  // both line up at one position with the outline underneath. Without an outline it stays empty.
  if (outline > 0) out.outline = maskToPixels(dilate(mask, w, h, outline), w, h);
  // Where the text box's top left corner lies inside the images, for placing them without the
  // margin shifting the text.
  out.origin = {float(margin), float(margin)};
  return out;
}

}  // namespace eng
