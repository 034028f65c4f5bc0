/*
 * Starts the playback of recorded runs and dresses a battle scene for watching one. The playback's
 * state lives in the current RunDirector: the panel polls it on each update and passes speed
 * changes and the exit back to it, while the watch functions hand it a RunRecord.
 * RunDirector::current() may be null, and the functions that need it then do nothing or return
 * false.
 */
#include "game/content/WatchPanel.h"

#include <string>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/services.h"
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

void WatchPanel::update() {
  RunDirector* director = RunDirector::current();
  if (!director) return;
  // The activeSelf() test makes this a one-time switch: playbackEnded() may stay true for many
  // updates, but the notice is activated once.
  if (overNotice && director->playbackEnded() && !overNotice->activeSelf())
    overNotice->setActive(true);
  if (eng::Input::getKeyDown(eng::Key::Back)) leave();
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

void buildWatchPanel(eng::Scene& battle) {
  eng::GameObject* canvas = battle.find("Canvas");
  if (!canvas) return;
  // The run steers itself; a finger on the joystick or the pause button would do nothing.
  for (const char* name : {"fixedJoystick", "btnPause"})
    if (eng::GameObject* o = battle.find(name)) o->setActive(false);
  // At the run's end its score panel offers Watch (again), Share and Menu; a new battle is the
  // menu's to start, with the player's own choices.
  if (eng::GameObject* again = battle.find("btnPlayAgain")) again->setActive(false);
  // WatchPanel::update reads the Back key itself and leaves the replay, so the canvas's own
  // handler is switched off to keep one press from being acted on twice.
  if (auto* back = canvas->getComponent<BackButton>()) back->setEnabled(false);

  auto& panel = canvas->createChild("panelReplay");
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  auto* watch = panel.addComponent<WatchPanel>();

  // Below the lives row, which holds up to six hearts and a count of more.
  auto& heading = ui::widget(panel, "txtReplay", {0.5f, 1}, {0, -290}, {600, 110});
  ui::text(heading, "REPLAY", 80).raycastTarget = false;

  auto& speed =
      ui::button(panel, "btnWatchSpeed", speedText(1), {0.5f, 0}, {-190, 120}, {300, 150});
  speed.onClick([w = eng::Ref<WatchPanel>(watch)] {
    if (w) w->nextSpeed();
  });
  // "label" is the child that ui::button creates for its caption; the name must match there, or
  // nextSpeed has no text to update.
  if (eng::GameObject* label = speed.gameObject().child("label"))
    watch->speedLabel = label->getComponent<eng::ui::Text>();
  auto& exit = ui::button(panel, "btnWatchExit", "Exit", {0.5f, 0}, {190, 120}, {300, 150});
  exit.onClick([w = eng::Ref<WatchPanel>(watch)] {
    if (w) w->leave();
  });

  auto& over = ui::widget(panel, "txtReplayOver", {0.5f, 1}, {0, -410}, {800, 100});
  ui::text(over, "End of the run", 60).raycastTarget = false;
  over.setActive(false);
  watch->overNotice = &over;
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

// Unlike watching, copying has no stored run to fall back on: without a run just ended it returns
// false and shows nothing.
bool copyRunLink() {
  RunDirector* director = RunDirector::current();
  std::optional<RunRecord> run = director ? director->runJustEnded() : std::nullopt;
  if (!run) return false;
  if (!eng::Services::clipboard().setText(RunLink::linkTo(*run))) {
    eng::log("Could not put the run's link on the clipboard");
    return false;
  }
  eng::Services::toast().show("Link to this run copied");
  return true;
}

}  // namespace content
