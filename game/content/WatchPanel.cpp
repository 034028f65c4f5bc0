#include "game/content/WatchPanel.h"

#include <string>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/services.h"
#include "game/content/ScorePanel.h"
#include "game/content/UiBuilder.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunLink.h"
#include "game/replay/RunStore.h"
#include "game/scenes/BackButton.h"

namespace content {

namespace {
std::string speedText(int speed) {
  return std::to_string(speed) + "\xC3\x97";  // "×"
}
}  // namespace

bool WatchPanel::atEnd() const {
  return scorePanel && scorePanel->activeSelf();
}

void WatchPanel::update() {
  if (!endShown_ && atEnd()) {
    endShown_ = true;
    for (auto& part : playingParts)
      if (part) part->setActive(false);
    if (overNotice) overNotice->setActive(true);
  }
  if (eng::Input::getKeyDown(eng::Key::Back)) leave();
}

// After the battle's own updates: the hit that ended the run left its flush and jolt running on
// game time, which stands still at the end.
void WatchPanel::lateUpdate() {
  if (!endShown_) return;
  if (hitFlash && hitFlash->activeSelf()) hitFlash->setActive(false);
  if (camera) camera->setDrawOffset({0, 0});
}

void WatchPanel::nextSpeed() {
  RunDirector* director = RunDirector::current();
  if (!director) return;
  // The step starts from the director's own speed, not from the label, so the two cannot drift
  // apart: 1 gives 2, 2 gives 4, and 4 or more goes back to 1.
  const int next = director->speed() >= 4 ? 1 : director->speed() * 2;
  director->setSpeed(next);
  if (speedLabel) speedLabel->setText(speedText(next));
}

void WatchPanel::leave() {
  if (RunDirector* director = RunDirector::current()) director->stopWatching();
}

namespace {

void setCaption(eng::GameObject& button, const char* caption) {
  if (eng::GameObject* label = button.child("label"))
    if (auto* t = label->getComponent<eng::ui::Text>()) t->setText(caption);
}

// The score panel as a replay ends: nothing to save, share or start from a run watched, so
// "Watch again" takes the first row and "Copy link" the place it leaves.
void layOutReplayEnd(eng::GameObject& canvas, WatchPanel& watch) {
  // Hidden parts too: the score panel is hidden until the end.
  eng::GameObject* score = canvas.findDescendant("panelScore");
  eng::GameObject* frame = score ? score->findDescendant("subpanelToScore") : nullptr;
  if (!frame) return;
  watch.scorePanel = score;
  for (const char* gone : {"btnPlayAgain", "btnShareScore"})
    if (eng::GameObject* o = frame->findDescendant(gone)) o->setActive(false);
  auto move = [&](const char* name, int place) -> eng::GameObject* {
    eng::GameObject* o = frame->findDescendant(name);
    if (auto* rect = o ? o->getComponent<eng::ui::RectTransform>() : nullptr)
      rect->place({0.5f, 0.5f}, scoreButtonPlace(place), scoreButtonSize(place));
    return o;
  };
  if (eng::GameObject* again = move("btnWatch", 0)) setCaption(*again, "Watch again");
  move("btnCopyLink", 1);

  // Where the trophy would be.
  auto& over = ui::widget(*frame, "txtReplayOver", {0.5f, 0.5f}, {0, 260}, {780, 200});
  ui::text(over, "End of the replay", 66).raycastTarget = false;
  over.setActive(false);
  watch.overNotice = &over;
}

}  // namespace

void buildWatchPanel(eng::Scene& battle) {
  eng::GameObject* canvas = battle.find("Canvas");
  if (!canvas) return;
  // The run steers itself; a finger on the joystick or the pause button would do nothing.
  for (const char* name : {"fixedJoystick", "btnPause"})
    if (eng::GameObject* o = battle.find(name)) o->setActive(false);
  if (auto* back = canvas->getComponent<BackButton>()) back->setEnabled(false);

  auto& panel = canvas->createChild("panelReplay");
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  auto* watch = panel.addComponent<WatchPanel>();
  if (eng::GameObject* flash = canvas->findDescendant("imgHitFlash")) watch->hitFlash = flash;
  if (eng::GameObject* cam = battle.find("Main Camera")) watch->camera = cam->getComponent<eng::Camera>();

  // Below the lives row, which holds up to six hearts and a count of more.
  auto& heading = ui::widget(panel, "txtReplay", {0.5f, 1}, {0, -290}, {600, 110});
  ui::text(heading, "REPLAY", 80).raycastTarget = false;

  auto& speed =
      ui::button(panel, "btnWatchSpeed", speedText(1), {0.5f, 0}, {-190, 120}, {300, 150});
  speed.onClick([w = eng::Ref<WatchPanel>(watch)] {
    if (w) w->nextSpeed();
  });
  if (eng::GameObject* label = speed.gameObject().child("label"))
    watch->speedLabel = label->getComponent<eng::ui::Text>();
  auto& exit = ui::button(panel, "btnWatchExit", "Exit", {0.5f, 0}, {190, 120}, {300, 150});
  exit.onClick([w = eng::Ref<WatchPanel>(watch)] {
    if (w) w->leave();
  });
  watch->playingParts = {&heading, &speed.gameObject(), &exit.gameObject()};

  layOutReplayEnd(*canvas, *watch);
}

bool watchKeptRun(const char* name) {
  RunDirector* director = RunDirector::current();
  if (!director) return false;
  RunReadResult kept = RunStore::read(RunStore::pathOf(name));
  if (!kept.run) {
    eng::log(std::string("Cannot watch ") + name + ": " + kept.why);
    eng::Services::toast().show("This run cannot be played here");
    return false;
  }
  director->watch(std::move(*kept.run));
  return true;
}

// Prefers the run the director still holds in memory and turns to the stored last run only when
// there is none.
bool watchRunJustEnded() {
  RunDirector* director = RunDirector::current();
  if (!director) return false;
  if (std::optional<RunRecord> run = director->runJustEnded()) {
    director->watch(std::move(*run));
    return true;
  }
  return watchKeptRun(RunStore::kLastRun);
}

bool copyRunLink() {
  RunDirector* director = RunDirector::current();
  std::optional<RunRecord> run = director ? director->runJustEnded() : std::nullopt;
  if (!run) return false;
  if (!eng::Services::clipboard().setText(RunLink::linkTo(*run))) {
    eng::log("Could not put the run's link on the clipboard");
    eng::Services::toast().show("The link could not be copied");
    return false;
  }
  eng::Services::toast().show("Link to this run copied");
  return true;
}

}  // namespace content
