// A start with the cache on reads back exactly what painting and synthesis made, and a damaged
// cache is made again in silence.
#include <algorithm>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "eng/log.h"
#include "eng/resources.h"
#include "game/content/GameResources.h"
#include "game/content/art/Art.h"
#include "game/content/sound/Sounds.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own empty cache directory and a cache that is switched on, then puts the
// process back as other tests expect it.
class GeneratedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a modifiable string rather
    // than a constant.
    std::string pattern = (fs::temp_directory_path() / "vantorel-content-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setenv("VANTOREL_CACHE_DIR", dir_.c_str(), 1);
    content::useGeneratedCache(true);
  }
  void TearDown() override {
    // The cache switch, the resources and the environment variable belong to the whole process, so
    // they are undone here; left alone, later tests would inherit a cache whose directory is gone.
    content::useGeneratedCache(false);
    eng::Resources::clear();
    unsetenv("VANTOREL_CACHE_DIR");
    fs::remove_all(dir_);
  }
  // Clearing first makes the load act as a fresh start, with nothing left in memory from the
  // previous one.
  static void load() {
    eng::Resources::clear();
    content::loadResources();
  }
  std::string path(const char* name) const { return dir_ + "/" + name + ".gen"; }
  // Returns 0 for a file that can't be found. Tests check for that before comparing, since two
  // missing files would otherwise look unchanged.
  ino_t inode(const char* name) const {
    struct stat st {};
    return stat(path(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::string bytes(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Pictures and sounds of every kind against what their generators make now.
  static void expectAsGenerated() {
    // Background names count from 1 and the painter's index from 0, so bg3 is background(2), while
    // plane7 is plane(7).
    const std::pair<const char*, art::Picture> pictures[] = {
        {"bg3", art::background(2)},      {"plane7", art::plane(7)},
        {"boss10", art::boss(10)},        {"explosion4", art::explosionFrame(4)},
        {"trophy2", art::trophy(2)},      {"soundOff", art::soundIcon(false)},
        {"arrowRight", art::arrowRight()}};
    for (const auto& [name, made] : pictures) {
      SCOPED_TRACE(name);
      eng::SpritePtr s = content::sprite(name);
      ASSERT_NE(s, nullptr);
      // A battle's picture holds no copy until it is drawn: read back as a texture would.
      const eng::PixelBuffer& px = s->loadPixels();
      // The sizes must match before the pixels are compared, because std::equal takes its length
      // from the painted picture alone.
      ASSERT_EQ(px.width(), made.pixels.width());
      ASSERT_EQ(px.height(), made.pixels.height());
      EXPECT_TRUE(std::equal(made.pixels.data(),
                             made.pixels.data() + made.pixels.width() * made.pixels.height(),
                             px.data()));
      EXPECT_EQ(s->pixelsPerUnit(), made.pixelsPerUnit);
      EXPECT_EQ(s->pivot().x, made.pivot.x);
      EXPECT_EQ(s->pivot().y, made.pivot.y);
    }
    for (const char* name : {"music_boss", "sfx_click"}) {
      SCOPED_TRACE(name);
      eng::AudioClipPtr c = content::clip(name);
      ASSERT_NE(c, nullptr);
      for (const auto& e : sound::allSounds())
        if (std::string_view(e.name) == name) {
          // The generator's samples are wrapped in a clip too, so both sides are compared in the
          // form that pcm() returns.
          eng::AudioClip made(name, e.make());
          EXPECT_TRUE(std::ranges::equal(c->pcm(), made.pcm()));
        }
    }
  }
  std::string dir_;
};

TEST_F(GeneratedContent, ASecondStartReadsWhatTheFirstMade) {
  load();
  expectAsGenerated();
  ino_t pictures = inode("picture-bg3"), sounds = inode("sound-music_boss");
  ASSERT_NE(pictures, 0u);
  ASSERT_NE(sounds, 0u);
  load();
  expectAsGenerated();
  // Read, not made and stored again (storing puts a new file in place).
  EXPECT_EQ(inode("picture-bg3"), pictures);
  EXPECT_EQ(inode("sound-music_boss"), sounds);
}

TEST_F(GeneratedContent, DamagedCacheIsMadeAgainInSilence) {
  load();
  const std::string good = bytes("picture-bg3");
  std::string damaged = good;
  // Flips bits of one byte in the middle and leaves the length alone, so the file's size gives no
  // hint of the damage. The mask isn't zero, so the byte is sure to change.
  damaged[damaged.size() / 2] ^= 0x5a;
  // The temporary stream closes at the end of the statement, so the damage is on disk before the
  // next load.
  std::ofstream(path("picture-bg3"), std::ios::binary | std::ios::trunc) << damaged;
  std::ofstream(path("sound-sfx_click"), std::ios::binary | std::ios::trunc) << "not a sound";
  // Starts after the first load, so the lines checked below come from the start that meets the
  // damaged files.
  eng::LogCapture capture;
  load();
  expectAsGenerated();
  EXPECT_TRUE(capture.lines().empty());
  // Matching the first file byte for byte shows that the picture was stored again, not merely
  // painted for this run.
  EXPECT_EQ(bytes("picture-bg3"), good) << "the damaged file was not replaced";
  EXPECT_GT(bytes("sound-sfx_click").size(), 1000u);
}

}  // namespace
