#include "common/HeadlessRunner.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/CommandLine.h"
#include "common/FrameTimes.h"
#include "common/GameApp.h"
#include "common/Runners.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/pilot/Autopilot.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SetNewScore.h"
#include "game/replay/RunDirector.h"
#include "game/services/BoardClient.h"

namespace app {
namespace {

bool runEnded(eng::Engine& engine) {
  if (!engine.hasScene()) return false;
  eng::GameObject* plane = engine.scene().findWithTag("Player");
  if (!plane) return false;
  auto* player = plane->getComponent<PlayerScript>();
  return player && player->panelScore && player->panelScore->activeSelf();
}

// A finger on the centre of the shown object of that name, and lifted again a frame later.
void tapButton(eng::Engine& engine, const std::string& name, bool down) {
  constexpr int64_t kFinger = 9000;
  eng::GameObject* o = engine.hasScene() ? engine.scene().find(name) : nullptr;
  auto* rect = o ? o->getComponent<eng::ui::RectTransform>() : nullptr;
  if (!rect) {
    if (down) std::fprintf(stderr, "vantorel: --tap: no button %s is shown\n", name.c_str());
    if (!down) eng::Input::pointerUp(kFinger, {});
    return;
  }
  const eng::Vec2 at = rect->screenRect().center();
  if (down)
    eng::Input::pointerDown(kFinger, at);
  else
    eng::Input::pointerUp(kFinger, at);
}

}  // namespace

int runHeadless(const CommandLineOptions& a) {
  eng::setLogToStderr(a.verbose);
  GameAppOptions o;
  o.headless = a.screenshot.empty();
  o.offscreen = !a.screenshot.empty();
  o.demo = a.demo;
  o.startScene = a.scene;
  o.seed = a.seed ? a.seed : 1;
  // --window gives the offscreen picture's size, letterbox bars included.
  o.windowWidth = a.width;
  o.windowHeight = a.height;
  // A screenshot of a run being watched too (--replay with --screenshot).
  if (!takeRuns(a, o)) return 2;
  takeBoard(a, o);
  // The pilot joins the menu and every battle: it taps Play, plays, and at each game over taps
  // its way into the next battle.
  if (a.autoplay)
    o.afterSceneBuilt = [](eng::Scene& s) {
      s.createObject("Autopilot").addComponent<content::Autopilot>();
    };
  GameApp game(o);
  eng::Engine& engine = game.engine();

  FrameTimes times;
  const long& frames = times.frames;
  bool ended = false;
  // The run's figures as the game over took them: points still counting in after the last hit
  // are not the run's, and the save never sees them.
  int32_t score = 0, stars = 0;
  int saves = 0;
  const int saveWatch = eng::addLogSink([&](const eng::LogLine& line) {
    if (line.level == eng::LogLevel::Info && line.text == "File saved successfully") ++saves;
  });
  int gameOvers = 0;
  bool wasEnded = false;
  const long maxFrames = a.frames >= 0 ? a.frames : long(a.seconds / kFrameStep + 0.5);
  while (frames < maxFrames) {
    for (const auto& t : a.taps)
      if (t.frame == frames)
        tapButton(engine, t.button, true);
      else if (t.frame + 1 == frames)
        tapButton(engine, t.button, false);
    times.step(game);
    const bool endedNow = a.autoplay && runEnded(engine);
    if (endedNow && !wasEnded) ++gameOvers;
    if (!endedNow && wasEnded) saves = 0;  // a new battle: only its own save counts
    wasEnded = endedNow;
    if (endedNow && gameOvers >= a.rounds) {
      ended = true;
      if (auto* merge = engine.scene().findObjectOfType<SetNewScore>()) {
        score = merge->runScore();
        stars = merge->runStars();
      }
      // A few more frames let the score panel finish its work.
      for (int i = 0; i < 30; ++i) game.frame(kFrameStep);
      break;
    }
  }
  eng::removeLogSink(saveWatch);
  const bool recorded = game.finishRecording();
  // A headless run ends right after its battle: what it played goes to the board before it exits,
  // or waits in the queue for the next start.
  BoardClient& board = game.board();
  if (board.hasAddress() && board.waiting() && !board.flush(60))
    std::fprintf(stderr, "vantorel: the board did not take the runs yet (%s); %zu wait for the next start\n",
                 board.statusLine().c_str(), board.waiting());
  if (!ended) {
    score = KeepScore::totalScore;
    stars = KeepScore::starScore;
  }
  if (!a.screenshot.empty()) {
    // The whole window: a --window that is not 9:16 shows its bars too.
    if (!game.platform().savePng(a.screenshot, false)) {
      std::fprintf(stderr, "vantorel: could not write %s\n", a.screenshot.c_str());
      return 1;
    }
  }
  if (a.autoplay || a.frames < 0) {
    int launched = 0;
    if (auto* spawner = engine.scene().findObjectOfType<CreateEnemies>())
      launched = spawner->launchedCount();
    std::printf("score=%d stars=%d level=%d launched=%d frames=%ld", score, stars,
                CreateEnemies::level, launched, frames);
    if (ended) {
      std::printf(" game_over=yes saved=%s", saves > 0 ? "yes" : "no");
    } else {
      std::printf(" game_over=no");
    }
    std::printf(" mean_frame_ms=%.3f worst_frame_ms=%.3f\n", times.mean(), times.worst);
    if (a.hashes) printHashes(game.runs().secondHashes());
  } else {
    std::printf("frames=%ld mean_frame_ms=%.3f worst_frame_ms=%.3f\n", frames, times.mean(),
                times.worst);
    if (a.hashes) printHashes(game.runs().secondHashes());
  }
  return recorded ? 0 : 1;
}

}  // namespace app
