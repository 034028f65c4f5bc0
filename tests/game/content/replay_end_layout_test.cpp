// The layout check looks at every state of watching a run. Given the end of a watched run as it
// once was (its REPLAY heading, speed and Exit left over the score panel), it finds the fault.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "eng/engine.h"
#include "game/content/LayoutCheck.h"
#include "game/content/WatchPanel.h"
#include "game/content/game_scenes.h"
#include "game/replay/RunDirector.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

// Shows again, at the run's end, what the end puts away.
class PlayingPartsStay : public eng::Script<PlayingPartsStay> {
 public:
  eng::Ref<content::WatchPanel> watch;
  void lateUpdate() override {
    if (!watch || !watch->atEnd()) return;
    for (auto& part : watch->playingParts)
      if (part) part->setActive(true);
  }
};

struct ReplayEndLayout : GameScenes {
  std::shared_ptr<RunDirector> director = std::make_shared<RunDirector>(engine);
  ReplayEndLayout() { engine.addSystem(director); }

  std::string check(int& problems) {
    std::ostringstream out, states;
    problems = content::checkGameLayout(engine, out, &states);
    return out.str() + states.str();
  }
};

TEST_F(ReplayEndLayout, TheCheckFindsTheEndOfAWatchedRunLaidOutAsThePlayingOne) {
  int problems = -1;
  const std::string tidy = check(problems);
  EXPECT_EQ(problems, 0) << tidy;
  EXPECT_NE(tidy.find("checked: the end of a run watched from a link"), std::string::npos);

  engine.registerScene(
      content::kBattleScene, "Battle",
      [this](eng::Scene& s) {
        content::buildBattleScene(s);
        if (RunDirector::watching()) {
          content::buildWatchPanel(s);
          auto* watch = s.findObjectOfType<content::WatchPanel>();
          s.createObject("broken").addComponent<PlayingPartsStay>()->watch = watch;
        }
        director->battleBuilt(s);
      },
      content::battlePreparation);
  const std::string broken = check(problems);
  EXPECT_GT(problems, 0);
  EXPECT_NE(broken.find("the end of a run watched from the score panel: panelReplay/txtReplay: "
                        "text \"REPLAY\" is drawn over panelScore/subpanelToScore/title: "
                        "text \"GAME OVER\""),
            std::string::npos)
      << broken;
  EXPECT_NE(broken.find("panelReplay/btnWatchSpeed: can be tapped over the dimming of panelScore"),
            std::string::npos);
  EXPECT_EQ(broken.find("watching a run from a link at 1x:"), std::string::npos)
      << "only the end is broken";
}

}  // namespace
