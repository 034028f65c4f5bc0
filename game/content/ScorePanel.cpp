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
#include "game/replay/RunDirector.h"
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
      ui::widget(parent, std::string(name) + "Title", {0.5f, 0.5f}, {x, 40}, {360, 90});
  ui::text(heading, title, 62).raycastTarget = false;
  auto& value = ui::widget(parent, name, {0.5f, 0.5f}, {x, -70}, {360, 130});
  auto& t = ui::text(value, "0", 110);
  t.raycastTarget = false;
  return t;
}

// What the merge decided, told in words: "New best!" over a first place, a line where the trophy
// would be when none was won. Reads the trophy the merge shows, so the save's rules stay the
// merge's alone.
class ScorePanelLook : public eng::Script<ScorePanelLook> {
 public:
  eng::Ref<eng::ui::Image> trophy;
  eng::SpritePtr firstPlace;
  eng::Ref<eng::GameObject> newBest;
  eng::Ref<eng::GameObject> noTrophy;

  void lateUpdate() override {
    const bool won = trophy && trophy->enabled() && trophy->gameObject().activeInHierarchy();
    // A run watched again wins nothing, and is not told so: its end says it was a replay.
    if (noTrophy) noTrophy->setActive(!won && !RunDirector::watching());
    if (newBest) newBest->setActive(won && firstPlace && trophy->sprite() == firstPlace);
  }
};

}  // namespace

eng::Vec2 scoreButtonPlace(int i) {
  const int row = (i + 1) / 2;
  const float x = i == 0 ? 0.0f : (i % 2 == 1 ? -1.0f : 1.0f) * 205;
  return {x, -310.0f - 150.0f * float(row)};
}

eng::Vec2 scoreButtonSize(int i) {
  return {i == 0 ? 800.0f : 390.0f, 130};
}

eng::GameObject& buildScorePanel(eng::GameObject& canvas) {
  loadBattleResources();

  // Hidden before anything is added: showing it is what runs the merge.
  auto& panel = canvas.createChild("panelScore");
  panel.setActive(false);
  // Full screen and a raycast target, so nothing of the battle under it takes a press.
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, eng::Color(0.02f, 0.03f, 0.08f, 0.72f));

  auto& sub = ui::widget(panel, "subpanelToScore", {0.5f, 0.5f}, {0, 40}, {920, 1600});
  ui::frame(sub);

  auto& title = ui::widget(sub, "title", {0.5f, 1}, {0, -80}, {820, 160});
  ui::text(title, "GAME OVER", 106).raycastTarget = false;

  auto& best = ui::widget(sub, "txtNewBest", {0.5f, 0.5f}, {0, 445}, {800, 90});
  auto& bestText = ui::text(best, "New best!", 66);
  bestText.raycastTarget = false;
  bestText.setColor(eng::Color::rgb8(0xffd23a));
  best.setActive(false);
  auto& none = ui::widget(sub, "txtNoTrophy", {0.5f, 0.5f}, {0, 260}, {780, 200});
  ui::text(none, "No trophy this time", 62, eng::ui::TextAnchor::Center, false).raycastTarget =
      false;
  none.setActive(false);

  auto& trophy = ui::widget(sub, "trophy", {0.5f, 0.5f}, {0, 260}, {300, 300});
  auto& trophyImage = ui::image(trophy, sprite("trophy0"));
  trophyImage.preserveAspect = true;
  trophyImage.raycastTarget = false;
  trophy.addComponent<LoadTrophySound>();
  auto* pop = trophy.addComponent<eng::Animator>();
  pop->addState("trophyPop", trophyClip());

  auto& score = figure(sub, "txttotalscore", "Score", -200);
  auto& stars = figure(sub, "txttotalstars", "Stars", 200);

  auto& unsaved = ui::widget(sub, "saveFailed", {0.5f, 0.5f}, {0, -190}, {820, 90});
  ui::text(unsaved, "This run could not be saved", 52).raycastTarget = false;
  unsaved.setActive(false);

  // They read as a set: one line each, all at the size the longest caption fits at.
  auto place = [&](const char* name, const char* caption, int i) -> eng::ui::Button& {
    auto& b =
        ui::button(sub, name, caption, {0.5f, 0.5f}, scoreButtonPlace(i), scoreButtonSize(i));
    if (eng::GameObject* label = b.gameObject().child("label"))
      if (auto* t = label->getComponent<eng::ui::Text>()) {
        t->wrap = false;
        t->fontSize = 150 * 0.34f;
      }
    return b;
  };
  auto& again = place("btnPlayAgain", "Play again", 0);
  again.onClick([] {
    // Again the day's challenge, after one.
    if (RunDirector* runs = RunDirector::current(); runs && runs->dailyBattle()) runs->playDailyNext();
    eng::Engine::current().loadScene(kBattleScene);
    eng::Time::setTimeScale(1);
  });
  // The run that just ended, played again; watching it keeps nothing.
  auto& watch = place("btnWatch", "Watch", 1);
  watch.onClick([] { watchRunJustEnded(); });
  auto& menu = place("btnMenu", "Menu", 2);
  menu.gameObject().addComponent<QuitFunction>();
  menu.onClickSend(&menu.gameObject(), "quitGame");

  // Below the figures, so the picture it shares shows the run's figures and trophy whole.
  auto& share = place("btnShareScore", "Share", 3);
  share.gameObject().addComponent<ShareButton>();
  share.onClickSend(&share.gameObject(), "ShareScore");
  // The run itself, as a link that plays it: an action of its own, since the share puts its own
  // text on the clipboard where the share sheet is missing.
  auto& link = place("btnCopyLink", "Copy link", 4);
  link.onClick([] { copyRunLink(); });

  auto* merge = panel.addComponent<SetNewScore>();
  merge->txttotalscore = &score;
  merge->txttotalstars = &stars;
  for (int place = 0; place < 3; ++place)
    merge->trophy_sprites.push_back(sprite("trophy" + std::to_string(place)));
  merge->trophy_image = &trophyImage;
  merge->saveFailedNotice = &unsaved;
  auto* look = panel.addComponent<ScorePanelLook>();
  look->trophy = &trophyImage;
  look->firstPlace = merge->trophy_sprites.front();
  look->newBest = &best;
  look->noTrophy = &none;
  return panel;
}

}  // namespace content
