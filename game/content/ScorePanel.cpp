#include "game/content/ScorePanel.h"

#include <memory>
#include <string>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/content/UiBuilder.h"
#include "game/content/WatchPanel.h"
#include "game/progress/LoadTrophySound.h"
#include "game/progress/SetNewScore.h"
#include "game/scenes/QuitFunction.h"
#include "game/services/ShareButton.h"

namespace content {
namespace {

// The trophy pops in when the panel opens. The sound rides on the same animation, as an event at
// its first instant: the animator restarts each time the panel is shown, and its event comes in
// the animate phase, after the merge has chosen (and enabled) a trophy and after
// LoadTrophySound has started. When no trophy was earned the image stays disabled and the call
// stays silent. Calling it from ShowTrophyAnimation instead would run before LoadTrophySound has
// started the first time the panel opens.
std::shared_ptr<eng::AnimationClip> trophyClip() {
  auto c = std::make_shared<eng::AnimationClip>("trophyPop", 0.45f, false);
  c->track().localScale = {{0, {0.2f, 0.2f, 1}}, {0.25f, {1.15f, 1.15f, 1}}, {0.45f, {1, 1, 1}}};
  c->addEvent(0, "playTrophySound");
  return c;
}

eng::ui::Text& figure(eng::GameObject& parent, const char* name, const char* title, float x) {
  auto& heading =
      ui::widget(parent, std::string(name) + "Title", {0.5f, 0.5f}, {x, -40}, {380, 90});
  ui::text(heading, title, 62).raycastTarget = false;
  auto& value = ui::widget(parent, name, {0.5f, 0.5f}, {x, -150}, {380, 130});
  auto& t = ui::text(value, "0", 110);
  t.raycastTarget = false;
  return t;
}

}  // namespace

eng::GameObject& buildScorePanel(eng::GameObject& canvas) {
  loadBattleResources();

  // Hidden before anything is added: showing it is what runs the merge.
  auto& panel = canvas.createChild("panelScore");
  panel.setActive(false);
  // Full screen and a raycast target, so nothing of the battle under it takes a press.
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, eng::Color(0.02f, 0.03f, 0.08f, 0.72f));

  auto& sub = ui::widget(panel, "subpanelToScore", {0.5f, 0.5f}, {0, 60}, {920, 1240});
  ui::frame(sub);

  auto& title = ui::widget(sub, "title", {0.5f, 1}, {0, -70}, {840, 160});
  ui::text(title, "GAME OVER", 106).raycastTarget = false;

  auto& trophy = ui::widget(sub, "trophy", {0.5f, 0.5f}, {0, 270}, {340, 340});
  auto& trophyImage = ui::image(trophy, sprite("trophy0"));
  trophyImage.preserveAspect = true;
  trophyImage.raycastTarget = false;
  trophy.addComponent<LoadTrophySound>();
  auto* pop = trophy.addComponent<eng::Animator>();
  pop->addState("trophyPop", trophyClip());

  auto& score = figure(sub, "txttotalscore", "Score", -210);
  auto& stars = figure(sub, "txttotalstars", "Stars", 210);

  auto& unsaved = ui::widget(sub, "saveFailed", {0.5f, 0.5f}, {0, -330}, {840, 90});
  ui::text(unsaved, "This run could not be saved", 52).raycastTarget = false;
  unsaved.setActive(false);

  auto& again = ui::button(sub, "btnPlayAgain", "Play again", {0.5f, 0}, {-170, 90}, {500, 170});
  again.onClick([] {
    eng::Engine::current().loadScene(kBattleScene);
    eng::Time::setTimeScale(1);
  });
  auto& menu = ui::button(sub, "btnMenu", "Menu", {0.5f, 0}, {260, 90}, {320, 170});
  menu.gameObject().addComponent<QuitFunction>();
  menu.onClickSend(&menu.gameObject(), "quitGame");

  // Beside the trophy, so the picture it shares shows the run's figures and trophy whole.
  auto& share = ui::button(sub, "btnShareScore", "Share", {0.5f, 0.5f}, {330, 270}, {220, 130});
  share.gameObject().addComponent<ShareButton>();
  share.onClickSend(&share.gameObject(), "ShareScore");
  // The run itself goes too, as a link that plays it (on the clipboard, beside the share sheet).
  share.onClick([] { copyRunLink(); });

  // The run that just ended, played again; watching it keeps nothing.
  auto& watch = ui::button(sub, "btnWatch", "Watch", {0.5f, 0.5f}, {-330, 270}, {220, 130});
  watch.onClick([] { watchRunJustEnded(); });

  auto* merge = panel.addComponent<SetNewScore>();
  merge->txttotalscore = &score;
  merge->txttotalstars = &stars;
  for (int place = 0; place < 3; ++place)
    merge->trophy_sprites.push_back(sprite("trophy" + std::to_string(place)));
  merge->trophy_image = &trophyImage;
  merge->saveFailedNotice = &unsaved;
  return panel;
}

}  // namespace content
