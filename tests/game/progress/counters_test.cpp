// The battle counters' display: one redraw per raised flag whatever the number of changes, the
// score animation played once per redraw, and what a new battle resets.
#include <gtest/gtest.h>

#include <memory>

#include "eng/animation.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/progress/KeepScore.h"

namespace {

using battle_test::World;

// Counts how often the score label's animation starts, through an event at its first instant.
class PlayCounter : public eng::Script<PlayCounter> {
 public:
  int plays = 0;
  void played() { ++plays; }
  // The animation event arrives as a name, and this table turns it into the call to played.
  bool callMethod(std::string_view name) override {
    return eng::callNamed(this, name, {{"played", &PlayCounter::played}});
  }
};

// The animation system is added before any scene is loaded, as the score label's animator needs it
// to run its clip and fire the event.
struct Counters : World {
  eng::GameObject* display = nullptr;
  eng::ui::Text* stars = nullptr;
  eng::ui::Text* score = nullptr;
  eng::Animator* animator = nullptr;
  PlayCounter* counter = nullptr;

  Counters() { engine.addSystem(std::make_shared<eng::AnimationSystem>()); }

  // Both labels start as a dash, a text no redraw writes, so a dash seen later proves the label
  // was left alone. Counters are statics, so a test may set them before this call to imitate an
  // earlier battle.
  void loadCounters(bool withAnimator = true) {
    load([=, this](eng::Scene& s) {
      auto& scoreLabel = s.createObject("txtScore");
      score = scoreLabel.addComponent<eng::ui::Text>("-");
      if (withAnimator) {
        auto clip = std::make_shared<eng::AnimationClip>("pulse", 0.5f);
        // An event at time zero fires on every start of the clip, including a restart halfway
        // through.
        clip->addEvent(0, "played");
        animator = scoreLabel.addComponent<eng::Animator>();
        animator->addState("pulse", clip);
        // Left off so that nothing plays before the first score change.
        animator->setEnabled(false);
        counter = scoreLabel.addComponent<PlayCounter>();
      }
      stars = s.createObject("txtStarScore").addComponent<eng::ui::Text>("-");
      display = &s.createObject("counters");
      auto* keep = display->addComponent<KeepScore>();
      keep->txtstarScore = stars;
      keep->txttotalScore = score;
    });
    engine.frame(0.02);
  }
  // Valid only after loading with the animator, because otherwise the counter is null.
  int plays() const { return counter->plays; }
};

TEST_F(Counters, ABattleStartsAtZeroAndHonoursAFlagLeftRaised) {
  KeepScore::totalScore = 57;
  KeepScore::starScore = 4;
  KeepScore::changeTotalScore = true;
  loadCounters();
  // The raised flag causes a redraw, but 57 has been reset by then, so the label shows 0.
  EXPECT_EQ(score->text(), "0");
  EXPECT_EQ(stars->text(), "-") << "the star flag was not raised";
  EXPECT_EQ(KeepScore::starScore, 0);
  EXPECT_FALSE(KeepScore::changeTotalScore);
}

TEST_F(Counters, SeveralChangesBetweenFramesMakeOneRedrawAndOnePlay) {
  loadCounters();
  for (int i = 0; i < 5; ++i) {
    KeepScore::totalScore += 1;
    KeepScore::changeTotalScore = true;
  }
  engine.frame(0.02);
  EXPECT_EQ(score->text(), "5");
  EXPECT_TRUE(animator->enabled()) << "the first change switches the animation on";
  EXPECT_EQ(plays(), 1);
  // Ten frames are 0.2 s of a 0.5 s clip, so it is still running when the next change comes and
  // the second play must be a restart.
  engine.run(10, 0.02);
  EXPECT_EQ(plays(), 1);

  KeepScore::totalScore = 6;
  KeepScore::changeTotalScore = true;
  engine.frame(0.02);
  EXPECT_EQ(score->text(), "6");
  EXPECT_EQ(plays(), 2) << "a running animation starts over";
}

TEST_F(Counters, EachFlagRedrawsOnlyItsOwnLabel) {
  loadCounters();
  KeepScore::starScore = 3;
  KeepScore::changeStarScore = true;
  engine.frame(0.02);
  EXPECT_EQ(stars->text(), "3");
  EXPECT_EQ(score->text(), "-");
  EXPECT_EQ(plays(), 0) << "stars do not play the score animation";

  KeepScore::starScore = 4;
  KeepScore::changeStarScore = true;
  KeepScore::totalScore = 12;
  KeepScore::changeTotalScore = true;
  engine.frame(0.02);
  EXPECT_EQ(stars->text(), "4");
  EXPECT_EQ(score->text(), "12");
  EXPECT_EQ(plays(), 1);
  EXPECT_FALSE(KeepScore::changeStarScore);
  EXPECT_FALSE(KeepScore::changeTotalScore);
}

TEST_F(Counters, AHiddenDisplayCatchesUpInOneRedrawWhenShown) {
  loadCounters();
  display->setActive(false);
  // The flag is a static and stays raised while the display is hidden, so three changes over three
  // frames leave one redraw to do, showing the last value.
  for (int i = 1; i <= 3; ++i) {
    KeepScore::totalScore = i;
    KeepScore::changeTotalScore = true;
    engine.frame(0.02);
  }
  EXPECT_EQ(score->text(), "-");
  display->setActive(true);
  engine.frame(0.02);
  EXPECT_EQ(score->text(), "3");
  EXPECT_EQ(plays(), 1);
}

TEST_F(Counters, WithoutTheScoreAnimationEveryScoreRedrawIsReported) {
  loadCounters(false);
  for (int i = 1; i <= 2; ++i) {
    KeepScore::totalScore = i;
    KeepScore::changeTotalScore = true;
    KeepScore::starScore = i;
    KeepScore::changeStarScore = true;
    engine.frame(0.02);
    EXPECT_EQ(score->text(), std::to_string(i));
    EXPECT_EQ(stars->text(), std::to_string(i));
  }
  // Four redraws took place, two for each label, and only the score's report the lack of an
  // animator. The score text is written all the same.
  EXPECT_EQ(logs.count("Animator is null", eng::LogLevel::Error), 2);
}

}  // namespace
