// The high-score screen and the two kinds of star label: what they show for a save, for none and
// for a damaged one, and how each kind follows a write once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/ui.h"
#include "game/progress/LoadScores.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarNumberUpdater.h"
#include "game/progress/StarNumberUpdater2.h"
#include "game/progress/save_fixture.h"

namespace {

using save_test::SaveFixture;

struct ScoresScreen : SaveFixture {
  eng::Engine engine;
  eng::LogCapture logs;
  std::vector<eng::ui::Text*> table;  // first, second, third, stars
  eng::ui::Text* label1 = nullptr;    // a StarNumberUpdater label
  eng::ui::Text* label2 = nullptr;    // a StarNumberUpdater2 label
  eng::GameObject* shop = nullptr;    // holds the second label, hidden or shown

  void open() {
    engine.registerScene(0, "menu", [this](eng::Scene& s) {
      table.clear();
      for (const char* name : {"txtPrimer", "txtSegundo", "txtTercer", "txtStars"})
        table.push_back(s.createObject(name).addComponent<eng::ui::Text>("-"));
      s.createObject("scores").addComponent<LoadScores>();
      auto& a = s.createObject("txtStarTotal");
      label1 = a.addComponent<eng::ui::Text>("0");
      a.addComponent<StarNumberUpdater>();
      shop = &s.createObject("shop");
      auto& b = shop->createChild("txtShopStars");
      label2 = b.addComponent<eng::ui::Text>("0");
      b.addComponent<StarNumberUpdater2>();
    });
    engine.loadSceneNow(0);
    engine.frame(0.02);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (auto* t : table) out.push_back(t->text());
    out.push_back(label1->text());
    out.push_back(label2->text());
    return out;
  }
};

TEST_F(ScoresScreen, ShowsTheSavedTableAndStarsOnEveryLabel) {
  SaveSystem::SavePlayer(35, std::vector<int32_t>{120, 80, 0}, 3);
  SaveSystem::StarQuantityUpdated = SaveSystem::StarQuantityUpdated2 = false;
  open();
  EXPECT_EQ(shown(), (std::vector<std::string>{"120", "80", "0", "35", "35", "35"}));
  EXPECT_EQ(logs.count("Could not load stars"), 0);
}

TEST_F(ScoresScreen, WithoutASaveOrWithABrokenOneTheSceneTextStays) {
  open();
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-", "-", "-", "0", "0"}));
  EXPECT_EQ(logs.count("Could not load stars"), 2);

  // Damaged: the table changes nothing, the labels say so again.
  save_test::writeRaw(save_test::savePath(), "not a save");
  logs.clear();
  open();
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-", "-", "-", "0", "0"}));
  EXPECT_EQ(logs.count("Could not load stars"), 2);

  // Fewer than three scores: the table is left whole rather than half written.
  SaveSystem::SavePlayer(9, std::vector<int32_t>{50, 40}, 1);
  open();
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-", "-", "-", "9", "9"}));
}

TEST_F(ScoresScreen, EachKindOfLabelReloadsOncePerWriteAndAHiddenOneWhenShown) {
  SaveSystem::SavePlayer(85, std::vector<int32_t>{10, 0, 0}, 1);
  open();
  shop->setActive(false);
  // A purchase of 50 stars writes the save.
  SaveSystem::SavePlayer(35, std::vector<int32_t>{10, 0, 0}, 1);
  engine.frame(0.02);
  EXPECT_EQ(label1->text(), "35");
  EXPECT_FALSE(SaveSystem::StarQuantityUpdated);
  EXPECT_EQ(label2->text(), "85") << "a hidden label waits";
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated2);
  EXPECT_EQ(table[3]->text(), "85") << "the table reloads only when asked";

  shop->setActive(true);
  engine.frame(0.02);
  EXPECT_EQ(label2->text(), "35");
  EXPECT_FALSE(SaveSystem::StarQuantityUpdated2);
  EXPECT_TRUE(eng::findObjectOfType<LoadScores>()->callMethod("LoadScoreInfo"));
  EXPECT_EQ(table[3]->text(), "35");
}

// Labels of one kind share their flag: the first to see it lowers it, and each of the others
// still reloads for that write, once, however many physics steps its frame holds. With the save
// gone after the write, every reload is one "Could not load stars": the count is the reloads.
TEST_F(ScoresScreen, SameKindLabelsEachReloadOncePerWriteInAFrameOfManySteps) {
  open();
  std::vector<eng::ui::Text*> menuLabels{label1};
  for (int i = 0; i < 2; ++i) {
    auto& o = eng::activeScene().createObject("txtMore" + std::to_string(i));
    menuLabels.push_back(o.addComponent<eng::ui::Text>("0"));
    o.addComponent<StarNumberUpdater>();
  }
  engine.frame(0.02);
  SaveSystem::SavePlayer(35, std::vector<int32_t>{0, 0, 0}, 1);
  engine.frame(0.02);
  for (auto* l : menuLabels) EXPECT_EQ(l->text(), "35");
  EXPECT_EQ(label2->text(), "35");

  for (int32_t stars : {36, 37}) {
    SCOPED_TRACE(stars);
    SaveSystem::SavePlayer(stars, std::vector<int32_t>{0, 0, 0}, 1);
    std::filesystem::remove(save_test::savePath());
    logs.clear();
    engine.frame(0.1);  // five physics steps
    EXPECT_EQ(logs.count("Could not load stars"), 4)
        << "three labels of one kind, one of the other";
    EXPECT_FALSE(SaveSystem::StarQuantityUpdated || SaveSystem::StarQuantityUpdated2);
    logs.clear();
    engine.frame(0.1);
    EXPECT_EQ(logs.count("Could not load stars"), 0) << "no write, no reload";
  }
}

}  // namespace
