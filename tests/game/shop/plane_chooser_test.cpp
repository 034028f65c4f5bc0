// The plane chooser as the menu builds it: ten models, arrows that stop at both ends, one refresh
// per physics step however many presses came in.
#include <gtest/gtest.h>

#include "game/content/GameResources.h"
#include "game/content/ShopPanels.h"
#include "game/shop/SpriteChangerPlane.h"
#include "game/shop/menu_world.h"

namespace {

using shop_test::kClick;

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

struct Chooser : shop_test::MenuWorld {
  Chooser() : MenuWorld(content::buildPlaneChooser) {}

  void press(int back, int forward) {
    for (int i = 0; i < back; ++i) click("btnPlaneAnterior");
    for (int i = 0; i < forward; ++i) click("btnPlaneAdelante");
    step();
  }
  eng::Color arrowColor(const char* name) const { return named<eng::ui::Image>(name).color(); }
};

TEST_F(Chooser, ArrowsBrowseTheTenModelsWithoutWrappingRound) {
  SpriteChangerPlane::planeIndice = 6;  // left from an earlier visit
  open();
  EXPECT_EQ(SpriteChangerPlane::planeIndice, 0);
  EXPECT_EQ(text("txtPlaneModel").text(), "Model A");

  struct Press {
    int back, forward;
    int index;
    bool clicked;
  };
  for (Press p : {Press{1, 0, 0, false}, Press{0, 1, 1, true}, Press{0, 8, 9, true},
                  Press{0, 1, 9, false}, Press{1, 0, 8, true}, Press{0, 2, 9, false},
                  Press{2, 0, 7, true}, Press{1, 1, 7, true}, Press{12, 0, 0, false}}) {
    SCOPED_TRACE(std::to_string(p.back) + " back, " + std::to_string(p.forward) + " forward");
    logs.clear();
    press(p.back, p.forward);
    EXPECT_EQ(SpriteChangerPlane::planeIndice, p.index);
    EXPECT_EQ(text("txtPlaneModel").text(), std::string("Model ") + char('A' + p.index));
    EXPECT_EQ(named<eng::ui::Image>("planePicture").sprite(),
              content::sprite("plane" + std::to_string(p.index)));
    EXPECT_EQ(heard(), p.clicked ? std::vector<int>{kClick} : std::vector<int>{});
    EXPECT_EQ(arrowColor("btnPlaneAnterior"), p.index == 0 ? kGrey : eng::Color::white());
    EXPECT_EQ(arrowColor("btnPlaneAdelante"), p.index == 9 ? kGrey : eng::Color::white());
    EXPECT_EQ(logs.count("Presed: true"), 1);
  }

  // A step with no press refreshes nothing.
  logs.clear();
  step();
  EXPECT_EQ(logs.count("Presed: true"), 0);
  EXPECT_TRUE(heard().empty());
}

// A press and the chooser's OK within one physics step: the press goes with the panel, and the
// index the battle reads stays a model.
TEST_F(Chooser, APressLeftUnservedByClosingNeverLeavesTheList) {
  open();
  press(0, 9);
  for (const char* arrow : {"btnPlaneAdelante", "btnPlaneAdelante", "btnPlaneAnterior"}) {
    SCOPED_TRACE(arrow);
    click(arrow);
    click("btnClosePlanes");
    EXPECT_EQ(SpriteChangerPlane::planeIndice, 9);
    logs.clear();
    open();
    step();
    EXPECT_EQ(SpriteChangerPlane::planeIndice, 9);
    EXPECT_EQ(logs.count("Presed: true"), 0);
  }
}

}  // namespace
