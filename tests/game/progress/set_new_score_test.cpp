// Game over: the merge of the run into the save (stars added, score entered in its place with the
// lower places moved down, trophy of the place taken, the run's figures on the panel), what a
// refused or failed save leaves behind, and the built score panel with its trophy sound and its
// way back into a battle.
#include "game/progress/SetNewScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/storage/files.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/ScorePanel.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "save_fixture.h"

namespace {

using save_test::readRaw;
using save_test::savePath;
using save_test::writeRaw;

constexpr const char* kSaveFailed = "Could not save the scores ";

// The level is left out because the merge does not carry it over: it is checked separately, with
// one fixed value.
struct Saved {
  int32_t stars;
  std::vector<int32_t> scores;
};

// True when the log holds exactly one error line made of the prefix and a message after it.
::testing::AssertionResult loggedOnceWithMessage(const eng::LogCapture& log,
                                                 const std::string& prefix) {
  int found = 0;
  for (const eng::LogLine& line : log.lines()) {
    // Searching backwards from position 0 can match only at the start of the line, so this skips
    // each line that does not begin with the prefix.
    if (line.text.rfind(prefix, 0) != 0) continue;
    ++found;
    if (line.level != eng::LogLevel::Error)
      return ::testing::AssertionFailure() << "not an error: " << line.text;
    // The prefix alone would not tell why the save failed, so a line without further text does not
    // count as a report.
    if (line.text.size() == prefix.size())
      return ::testing::AssertionFailure() << "no message after the prefix";
  }
  if (found != 1)
    return ::testing::AssertionFailure() << found << " lines start with \"" << prefix << "\"";
  return ::testing::AssertionSuccess();
}

// A score panel built by hand: the panel with the merge, its shown subpanel with the two labels
// and the trophy image, which starts enabled with a stale picture so that hiding it shows.
struct GameOver : battle_test::World {
  eng::GameObject* panel = nullptr;
  eng::GameObject* subpanel = nullptr;
  SetNewScore* merge = nullptr;
  eng::ui::Text* score = nullptr;
  eng::ui::Text* stars = nullptr;
  eng::ui::Image* trophy = nullptr;
  eng::GameObject* unsaved = nullptr;  // the "not saved" notice, left showing by a past failure
  // The three pictures look alike but are separate objects, so the place of the trophy is told by
  // which object the image holds.
  std::vector<eng::SpritePtr> trophies{battle_test::makeSprite(1, 1), battle_test::makeSprite(1, 1),
                                       battle_test::makeSprite(1, 1)};
  eng::SpritePtr stale = battle_test::makeSprite(1, 1);

  // This runs before any test body, so what an earlier test saved cannot reach this one.
  GameOver() { emptySaveFolder(); }

  static void emptySaveFolder() {
    namespace fs = std::filesystem;
    // A test may have removed the folder itself, and iterating over a missing folder would throw.
    fs::create_directories(save_test::dataFolder());
    for (const auto& entry : fs::directory_iterator(save_test::dataFolder()))
      fs::remove_all(entry.path());
  }

  void buildPanel() {
    load([this](eng::Scene& s) {
      panel = &s.createObject("panelScore");
      // The panel is hidden before the merge is added, because showing it is what runs the merge.
      // In a visible panel it could run before the fields below are set.
      panel->setActive(false);
      subpanel = &panel->createChild("subpanelToScore");
      score = subpanel->createChild("txttotalscore").addComponent<eng::ui::Text>("-");
      stars = subpanel->createChild("txttotalstars").addComponent<eng::ui::Text>("-");
      trophy = subpanel->createChild("trophy").addComponent<eng::ui::Image>();
      trophy->setSprite(stale);
      // The notice starts out visible, so a successful save has to hide it and a failed one has to
      // leave it showing.
      unsaved = &subpanel->createChild("saveFailed");
      merge = panel->addComponent<SetNewScore>();
      merge->txttotalscore = score;
      merge->txttotalstars = stars;
      merge->trophy_sprites = trophies;
      merge->trophy_image = trophy;
      merge->saveFailedNotice = unsaved;
    });
  }

  // A fresh panel over the given save, the run's counters set as the battle left them.
  void prepare(const std::optional<Saved>& saved, int runStars, int runScore) {
    // The folder is emptied first, so passing no save really means that there is no file.
    emptySaveFolder();
    // Saved at another level, so that the game over's own level shows in the file.
    if (saved) SaveSystem::SavePlayer(saved->stars, saved->scores, 4);
    buildPanel();
    // The merge reads these shared counters when the panel is shown, so they must be set before
    // the test activates it.
    KeepScore::starScore = runStars;
    KeepScore::totalScore = runScore;
  }

  static Saved fileNow() {
    // The bytes are decoded directly because LoadPlayer writes to the log, which the tests are
    // capturing. A missing table is returned as an empty one.
    PlayerData d = SaveSystem::Deserialize(readRaw(savePath()));
    return {d.stars, d.scores.value_or(std::vector<int32_t>{})};
  }

  // The place whose trophy shows, or -1 for none.
  int trophyShown() const {
    // The enabled state is asked first, since a hidden image may still hold a picture from before.
    if (!trophy->enabled()) return -1;
    for (size_t i = 0; i < trophies.size(); ++i)
      if (trophy->sprite() == trophies[i]) return int(i);
    return -2;  // enabled with some other picture
  }
};

TEST_F(GameOver, MergesTheRunIntoTheSavedTotalAndTable) {
  struct Case {
    const char* name;
    std::optional<Saved> saved;
    int runStars;
    int runScore;
    Saved expected;
    int trophy;
  };
  // A score above zero takes the first place whose value it equals or beats, and the last place
  // drops out. So 50 against {50, 30, 20} gives {50, 50, 30} and trophy 0. A 40 that equals the
  // third place leaves the numbers as they were but earns trophy 2, while 39 earns nothing. A
  // score of zero takes no place, even in an empty table.
  const std::vector<Case> cases = {
      {"first game", std::nullopt, 3, 12, {3, {12, 0, 0}}, 0},
      {"first game scoring nothing", std::nullopt, 2, 0, {2, {0, 0, 0}}, -1},
      {"tie with the best", Saved{10, {50, 30, 20}}, 0, 50, {10, {50, 50, 30}}, 0},
      {"tie with the second", Saved{10, {50, 30, 20}}, 1, 30, {11, {50, 30, 30}}, 1},
      {"equal to the third", Saved{0, {80, 60, 40}}, 0, 40, {0, {80, 60, 40}}, 2},
      {"one short of the third", Saved{0, {80, 60, 40}}, 0, 39, {0, {80, 60, 40}}, -1},
      {"beats the best, the rest move down", Saved{0, {80, 60, 40}}, 0, 100, {0, {100, 80, 60}}, 0},
      {"between first and second", Saved{0, {80, 60, 40}}, 0, 70, {0, {80, 70, 60}}, 1},
      {"a new record keeps the old one second",
       Saved{0, {143, 0, 0}},
       0,
       249,
       {0, {249, 143, 0}},
       0},
      {"a second run on a fresh table", Saved{0, {143, 0, 0}}, 0, 20, {0, {143, 20, 0}}, 1},
      {"empty run on an empty table", Saved{5, {0, 0, 0}}, 2, 0, {7, {0, 0, 0}}, -1},
      {"stars add to the total", Saved{50, {80, 60, 40}}, 4, 10, {54, {80, 60, 40}}, -1},
      {"a longer saved table is cut to three", Saved{1, {9, 8, 7, 6, 5}}, 1, 8, {2, {9, 8, 8}}, 1},
      {"a total at the limit stays there",
       Saved{2147483647, {9, 8, 7}},
       1,
       0,
       {2147483647, {9, 8, 7}},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.saved, c.runStars, c.runScore);
    eng::LogCapture log;
    // Activating the panel runs the whole merge before the call returns, so the file and the
    // labels can be checked without a frame.
    panel->setActive(true);

    Saved file = fileNow();
    EXPECT_EQ(file.stars, c.expected.stars);
    EXPECT_EQ(file.scores, c.expected.scores);
    // The save was prepared at level 4, so a 1 here shows that the merge writes its own level and
    // does not keep the old one.
    EXPECT_EQ(SaveSystem::Deserialize(readRaw(savePath())).level, 1);
    EXPECT_EQ(trophyShown(), c.trophy);
    EXPECT_EQ(stars->text(), std::to_string(c.runStars)) << "the run's stars, not the new total";
    EXPECT_EQ(score->text(), std::to_string(c.runScore));
    EXPECT_EQ(log.count("Scores: " + std::to_string(c.runScore), eng::LogLevel::Info), 1);
    EXPECT_EQ(log.count("Stars: " + std::to_string(c.runStars), eng::LogLevel::Info), 1);
    // A missing save is logged as an error, yet the merge goes on from zero stars and an empty
    // table and creates the file.
    EXPECT_EQ(log.count("oldScores is null", eng::LogLevel::Error), c.saved ? 0 : 1);
    EXPECT_EQ(log.countContaining(kSaveFailed), 0);
    EXPECT_FALSE(unsaved->activeSelf());
  }
}

TEST_F(GameOver, EachShowingOfThePanelMergesOnce) {
  prepare(Saved{50, {80, 60, 40}}, 4, 70);
  panel->setActive(true);
  EXPECT_EQ(fileNow().stars, 54);
  // The panel is already active, so this changes nothing and the total stays at 50 + 4 = 54.
  panel->setActive(true);  // a further hit after the end shows the panel again
  EXPECT_EQ(fileNow().stars, 54);

  panel->setActive(false);
  // Hiding the panel and showing it again is a new activation: the total becomes 54 + 4 = 58. The
  // 70 now meets its own entry in {80, 70, 60}, goes in at second place and pushes the 60 out.
  panel->setActive(true);
  Saved file = fileNow();
  EXPECT_EQ(file.stars, 58) << "the same run's stars are added again";
  EXPECT_EQ(file.scores, (std::vector<int32_t>{80, 70, 70}));
  EXPECT_EQ(trophyShown(), 1) << "70 now ties the second place it took";
  EXPECT_EQ(stars->text(), "4");
}

// A save that cannot be read or written keeps nothing of the run: the panel still shows the run's
// figures, and says they were not kept.
TEST_F(GameOver, RefusedSaveIsLeftAsItWasAndThePanelSaysSo) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"table of two", SaveSystem::Serialize(5, std::vector<int32_t>{9, 8}, 1)},
      {"no table", SaveSystem::Serialize(5, std::nullopt, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(std::nullopt, 3, 100);
    writeRaw(savePath(), c.bytes);
    eng::LogCapture log;
    panel->setActive(true);

    EXPECT_TRUE(loggedOnceWithMessage(log, kSaveFailed));
    EXPECT_EQ(readRaw(savePath()), c.bytes);
    EXPECT_FALSE(log.has("File saved successfully"));
    EXPECT_EQ(trophyShown(), -1);
    EXPECT_EQ(score->text(), "100");
    EXPECT_EQ(stars->text(), "3");
    EXPECT_TRUE(unsaved->activeSelf());
  }
}

// A save whose bytes are damaged (cut to 100 bytes, emptied, garbage) is kept aside, and the run
// starts a new one: the run counts, and so do the ones after it.
TEST_F(GameOver, ADamagedSaveIsKeptAsideAndTheRunStartsANewOne) {
  const std::string good = SaveSystem::Serialize(50, std::vector<int32_t>{80, 60, 40}, 1);
  for (const std::string& bytes : {good.substr(0, 100), std::string(), std::string("not a save")}) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    prepare(std::nullopt, 3, 100);
    writeRaw(savePath(), bytes);
    eng::LogCapture log;
    panel->setActive(true);

    EXPECT_EQ(log.countContaining(kSaveFailed), 0);
    EXPECT_EQ(readRaw(savePath()), SaveSystem::Serialize(3, std::vector<int32_t>{100, 0, 0}, 1));
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(save_test::dataFolder()))
      if (entry.path().filename().string().rfind("thescores.fun.damaged-", 0) == 0) {
        ++copies;
        EXPECT_EQ(readRaw(entry.path()), bytes);
      }
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(SaveSystem::takeDamageNotice());
    EXPECT_EQ(trophyShown(), 0);
    EXPECT_FALSE(unsaved->activeSelf());
  }
}

// In the browser the page stores the save after the game over: the panel says what became of it
// once the page answers, and a browser that keeps nothing past the visit never calls it saved.
TEST_F(GameOver, ThePanelTellsWhatTheBrowserKept) {
  struct KeptLater {
    KeptLater() { eng::storage::setKeptLater(true); }
    ~KeptLater() {
      eng::storage::reportKept(UINT64_MAX, "");
      eng::storage::setKeptLater(false);
      eng::storage::setNotLasting("");
    }
  } later;
  prepare(Saved{5, {80, 60, 40}}, 3, 100);
  eng::LogCapture log;
  panel->setActive(true);
  EXPECT_FALSE(unsaved->activeSelf()) << "nothing is known yet";
  EXPECT_EQ(trophyShown(), 0);

  eng::storage::reportKept(eng::storage::writeCount(), "this site's storage is full");
  EXPECT_TRUE(unsaved->activeSelf());
  EXPECT_EQ(trophyShown(), -1);
  // A later store took it after all.
  eng::storage::reportKept(eng::storage::writeCount(), "");
  EXPECT_FALSE(unsaved->activeSelf());

  // No storage at all: kept in memory for the visit, and the panel says it was not saved.
  eng::storage::setNotLasting("this browser keeps no data for this page");
  prepare(Saved{5, {80, 60, 40}}, 3, 100);
  panel->setActive(true);
  eng::storage::reportKept(eng::storage::writeCount(), "");
  EXPECT_TRUE(unsaved->activeSelf());
  EXPECT_EQ(trophyShown(), -1);
  EXPECT_EQ(log.count("File saved successfully"), 2) << "only the stores that lasted";
  EXPECT_EQ(log.countContaining("The save lasts only until the page closes"), 2);
}

TEST_F(GameOver, FailedWriteIsLoggedAndThePanelShowsTheRunAsNotSaved) {
  const std::string old = SaveSystem::Serialize(5, std::vector<int32_t>{80, 60, 40}, 1);
  struct Case {
    const char* name;
    bool withSave;
    bool limitFileSize;  // otherwise the data folder is gone, so the save cannot even be created
  };
  // No trophy for a place that was not kept, not even first place over a save.
  const std::vector<Case> cases = {
      {"disk full part-way over a save", true, true},
      {"disk full part-way in a first game", false, true},
      {"data folder gone in a first game", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(std::nullopt, 3, 100);
    if (c.withSave) writeRaw(savePath(), old);
    eng::LogCapture log;
    if (c.limitFileSize) {
      save_test::FileSizeLimit limit(64);
      panel->setActive(true);
    } else {
      std::filesystem::remove_all(save_test::dataFolder());
      panel->setActive(true);
    }

    EXPECT_TRUE(loggedOnceWithMessage(log, kSaveFailed));
    EXPECT_EQ(trophyShown(), -1);
    EXPECT_EQ(score->text(), "100");
    EXPECT_EQ(stars->text(), "3");
    EXPECT_TRUE(unsaved->activeSelf());
    if (c.withSave) {
      EXPECT_EQ(readRaw(savePath()), old);
    } else {
      EXPECT_FALSE(std::filesystem::exists(savePath()));
    }
  }
  emptySaveFolder();
}

TEST_F(GameOver, BrokenPanelPartsStillSave) {
  struct Case {
    const char* name;
    std::function<void(GameOver&)> breakIt;
    bool trophyError;
    bool labelsWritten;
  };
  // A score of 12 in a first game earns trophy 0, so each missing part of the trophy is really
  // needed. With the subpanel hidden, neither the trophy nor the labels are attempted, so no error
  // is logged, but the run is still saved.
  const std::vector<Case> cases = {
      {"no trophy pictures", [](GameOver& w) { w.merge->trophy_sprites.clear(); }, true, true},
      {"trophy picture missing", [](GameOver& w) { w.merge->trophy_sprites[0] = nullptr; }, true,
       true},
      {"no trophy image", [](GameOver& w) { w.merge->trophy_image = nullptr; }, true, true},
      {"subpanel hidden", [](GameOver& w) { w.subpanel->setActive(false); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(std::nullopt, 3, 12);
    // The damage is done after the panel is built, which sets these fields, and before it is
    // shown, which uses them.
    c.breakIt(*this);
    eng::LogCapture log;
    panel->setActive(true);

    EXPECT_EQ(log.count("Could not load the trophy image", eng::LogLevel::Error),
              c.trophyError ? 1 : 0);
    EXPECT_EQ(log.countContaining(kSaveFailed), 0);
    EXPECT_EQ(fileNow().scores, (std::vector<int32_t>{12, 0, 0}));
    EXPECT_EQ(score->text(), c.labelsWritten ? "12" : "-");
    EXPECT_EQ(log.has("Scores: 12"), c.labelsWritten);
  }
}

// The panel as the battle scene gets it, on a canvas over a full-screen button standing for the
// battle's controls, with the battle's sound catalogue on the main camera.
struct BuiltPanel : GameOver {
  eng::GameObject* canvas = nullptr;
  eng::GameObject* below = nullptr;
  int builds = 0;

  BuiltPanel() { engine.addSystem(std::make_shared<eng::AnimationSystem>()); }

  void buildBattle() {
    load([this](eng::Scene& s) {
      // The builder runs again whenever the battle scene is loaded, so this counts loads and lets
      // the button tests tell a new battle from the old one.
      ++builds;
      addMainCamera(s);
      s.createObject("catalogue").addComponent<GameSound>()->sceneNumber = 1;
      canvas = &s.createObject("Canvas");
      canvas->addComponent<eng::ui::Canvas>();
      canvas->addComponent<eng::ui::RectTransform>()->stretch();
      // The controls fill the canvas and are created before the panel, so the panel lies over them
      // and takes their presses while it is shown.
      below = &canvas->createChild("controls");
      below->addComponent<eng::ui::RectTransform>()->stretch();
      below->addComponent<eng::ui::Image>();
      below->addComponent<eng::ui::Button>();
      panel = &content::buildScorePanel(*canvas);
    });
    engine.frame(0.02);
    // Sounds started while the scene loads are stopped, so the playing list later holds only what
    // the test itself sets off.
    stopAll();
  }
  // The search result is dereferenced at once, so the name must belong to an object inside the
  // panel.
  eng::GameObject& part(const char* name) const { return *panel->findDescendant(name); }
};

TEST_F(BuiltPanel, ShowsTheTrophyWithItsSoundAndBlocksTheBattle) {
  struct Case {
    int runScore;
    bool trophy;
  };
  // In an empty table 12 takes first place, while 0 takes none and must leave both the trophy and
  // its sound out.
  for (const Case& c : {Case{12, true}, Case{0, false}}) {
    SCOPED_TRACE(c.runScore);
    emptySaveFolder();
    buildBattle();
    eng::ui::UISystem ui;
    EXPECT_FALSE(panel->activeSelf());
    // While the panel is hidden, the press goes through to the controls. The same point is tested
    // again once it is shown.
    EXPECT_EQ(ui.hitTest(engine.scene(), {10, 10}), below);

    KeepScore::starScore = 3;
    KeepScore::totalScore = c.runScore;
    panel->setActive(true);
    engine.frame(0.02);

    EXPECT_EQ(ui.hitTest(engine.scene(), {10, 10}), panel) << "the dimmer takes presses";
    EXPECT_EQ(playing(), c.trophy ? std::vector<int>{3} : std::vector<int>{}) << "the star sound";
    auto* image = part("trophy").getComponent<eng::ui::Image>();
    EXPECT_EQ(image->enabled(), c.trophy);
    if (c.trophy) {
      EXPECT_EQ(image->sprite(), content::sprite("trophy0"));
    }
    EXPECT_EQ(part("txttotalscore").getComponent<eng::ui::Text>()->text(),
              std::to_string(c.runScore));
    EXPECT_EQ(part("txttotalstars").getComponent<eng::ui::Text>()->text(), "3");
    EXPECT_EQ(fileNow().scores, (std::vector<int32_t>{c.runScore, 0, 0}));
  }
}

TEST_F(BuiltPanel, SaysWhenTheRunWasNotSaved) {
  for (bool folderGone : {false, true}) {
    SCOPED_TRACE(folderGone ? "data folder gone" : "saved");
    emptySaveFolder();
    buildBattle();
    // The folder goes after the scene is built and before the panel is shown, so only the merge's
    // own save runs into its absence.
    if (folderGone) std::filesystem::remove_all(save_test::dataFolder());
    KeepScore::starScore = 3;
    KeepScore::totalScore = 12;
    panel->setActive(true);
    engine.frame(0.02);

    EXPECT_EQ(part("saveFailed").activeInHierarchy(), folderGone);
    EXPECT_EQ(part("txttotalscore").getComponent<eng::ui::Text>()->text(), "12");
  }
  emptySaveFolder();
}

TEST_F(BuiltPanel, PlayAgainStartsANewBattleAtFullSpeed) {
  buildBattle();
  panel->setActive(true);
  // The game is halted first, so the check for a scale of 1 proves that the button restores the
  // speed.
  eng::Time::setTimeScale(0);
  part("btnPlayAgain").getComponent<eng::ui::Button>()->click();
  engine.frame(0.02);

  // The builder has run a second time and has set the panel pointer to the new scene's panel,
  // which is the one checked below.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FALSE(panel->activeSelf()) << "the new battle's panel";
}

TEST_F(BuiltPanel, MenuGoesBackToTheMenuAtFullSpeed) {
  buildBattle();
  engine.registerScene(0, "menu", [](eng::Scene& s) { s.createObject("menu"); });
  panel->setActive(true);
  engine.frame(0.02);
  // Showing the panel may have started the trophy sound, so it is silenced to leave the click as
  // the only one in the list.
  stopAll();
  eng::Time::setTimeScale(0);
  part("btnMenu").getComponent<eng::ui::Button>()->click();
  // The click is checked before the next frame, because that frame changes the scene.
  EXPECT_EQ(playing(), std::vector<int>{7}) << "the click";
  engine.frame(0.02);

  EXPECT_EQ(engine.scene().index(), 0);
  EXPECT_EQ(eng::Time::timeScale(), 1);
  // The count is still 1, so leaving for the menu did not load the battle again.
  EXPECT_EQ(builds, 1);
}

}  // namespace
