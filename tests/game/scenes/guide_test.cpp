// The progress guide: which goal it draws each time it starts, and what it leaves when the scene
// gives it too little to work with.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/render.h"
#include "eng/ui.h"
#include "game/scenes/ProgressGuideClass.h"

namespace {

// Each call builds a new sprite object. The pixels are all alike, so the tests tell pictures apart
// by comparing pointers, not by how they look.
eng::SpritePtr picture() {
  return eng::Sprite::create(eng::PixelBuffer(4, 4, {255, 255, 255, 255}), 100);
}

struct Guide : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  eng::ui::Image* image = nullptr;
  eng::ui::Text* caption = nullptr;
  eng::SpritePtr before = picture();
  std::vector<eng::SpritePtr> pictures;

  Guide() {
    eng::setLogToStderr(false);
    for (int i = 0; i < 6; ++i) pictures.push_back(picture());
  }

  // Opens a scene with the guide; `configure` adjusts it before it starts.
  void open(bool withCaption, const std::function<void(ProgressGuideClass&)>& configure = {}) {
    // The callback runs inside loadSceneNow and copies `pictures` at that moment, so a test that
    // wants fewer pictures must shrink the vector before it calls open.
    engine.registerScene(0, "loading", [=, this](eng::Scene& s) {
      auto& guide = s.createObject("imgGuide");
      image = guide.addComponent<eng::ui::Image>();
      // The guide starts out wearing `before`, so an image the component never touched can be told
      // from one it replaced.
      image->setSprite(before);
      auto* goals = guide.addComponent<ProgressGuideClass>();
      goals->guideImage = pictures;
      if (configure) configure(*goals);
      // Without a caption object this is null, so after open(false) a test may look at the image
      // and the log but not at `caption`.
      caption =
          withCaption ? s.createObject("txtGuide").addComponent<eng::ui::Text>("old") : nullptr;
    });
    engine.loadSceneNow(0);
    engine.frame(0.02);
  }
};

TEST_F(Guide, EachStartShowsOneGoalWithItsOwnPictureAtRandom) {
  const std::vector<std::string> defaults = ProgressGuideClass().guideText;
  ASSERT_EQ(defaults.size(), 6u);
  std::map<std::string, int> seen;
  for (int n = 0; n < 600; ++n) {
    open(true);
    // The search stops at the first matching default. If the caption is none of them, for instance
    // still "old", i ends at 6 and the assertion below stops the test before pictures[i] is read
    // out of range.
    size_t i = 0;
    while (i < defaults.size() && defaults[i] != caption->text()) ++i;
    ASSERT_LT(i, defaults.size()) << caption->text();
    EXPECT_EQ(image->sprite(), pictures[i]);
    ++seen[caption->text()];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [text, count] : seen) {
    // With 600 even draws over six goals the mean is 100 and the standard deviation about 9, so a
    // count outside 61 to 139 is more than four deviations away.
    EXPECT_GT(count, 60) << text;  // about 100 each
    EXPECT_LT(count, 140) << text;
  }
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Guide, CaptionsSetInTheSceneNarrowTheDraw) {
  std::map<std::string, int> seen;
  for (int n = 0; n < 100; ++n) {
    // Six pictures stay in place beside three captions, so the draw has to be limited by the
    // captions.
    open(true, [](ProgressGuideClass& g) { g.guideText = {"a", "b", "c"}; });
    ++seen[caption->text()];
  }
  EXPECT_EQ(seen.size(), 3u);
  // Each key counts as 0 or 1. A sum of 3 in a map of size 3 means all three captions came up and
  // nothing else did, "old" included.
  EXPECT_EQ(seen.count("a") + seen.count("b") + seen.count("c"), 3u);
}

TEST_F(Guide, TooFewPicturesOrNoCaptionIsOneLogLine) {
  // Only the first picture: any other draw sets the caption (the caption comes first) and keeps
  // the old picture.
  pictures.resize(1);
  const std::vector<std::string> defaults = ProgressGuideClass().guideText;
  int partial = 0;
  for (int n = 0; n < 30; ++n) {
    // Cleared on each round, so the single expected line belongs to this start alone.
    logs.clear();
    open(true);
    // Goal 0 is the only one that still has a picture after the resize, so it is the one draw that
    // succeeds in full.
    if (caption->text() == ProgressGuideClass().guideText[0]) {
      EXPECT_EQ(image->sprite(), pictures[0]);
      EXPECT_TRUE(logs.lines().empty());
    } else {
      ++partial;
      // The search skips element 0, which the other branch has handled, and also fails if the
      // caption was left at "old".
      EXPECT_NE(std::find(defaults.begin() + 1, defaults.end(), caption->text()), defaults.end())
          << caption->text();
      EXPECT_EQ(image->sprite(), before);
      EXPECT_EQ(logs.count("Error while loading guide", eng::LogLevel::Info), 1);
    }
  }
  // Makes sure the failing branch really ran. Thirty even draws that all give goal 0 have a chance
  // of one in 6 to the 30th.
  EXPECT_GT(partial, 0);

  logs.clear();
  // With no caption the image is left alone whichever goal is drawn, even goal 0, whose picture
  // exists.
  open(false);
  EXPECT_EQ(image->sprite(), before);
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.count("Error while loading guide", eng::LogLevel::Info), 1);
}

}  // namespace
