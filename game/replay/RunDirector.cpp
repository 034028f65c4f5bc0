#include "game/replay/RunDirector.h"

#include <utility>

#include "eng/log.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/services.h"
#include "eng/time.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/battle/firingButton.h"
#include "game/content/Scenes.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SetNewScore.h"
#include "game/replay/DailySeed.h"
#include "game/replay/PlaneControls.h"
#include "game/replay/RunStore.h"
#include "game/replay/StateHash.h"
#include "game/scenes/SceneBackground.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"

namespace {
thread_local RunDirector* g_director = nullptr;
constexpr uint32_t kFramesPerSecond = 60;
}  // namespace

RunDirector::RunDirector(eng::Engine& engine) : engine_(engine) {
  g_director = this;
}

RunDirector::~RunDirector() {
  // Only the registered director clears the pointer, so destroying an older one leaves a newer one
  // current.
  if (g_director == this) g_director = nullptr;
  PlaneControls::release();
}

RunDirector* RunDirector::current() {
  return g_director;
}

bool RunDirector::watching() {
  return g_director && g_director->watching_;
}

void RunDirector::battleBuilt(eng::Scene& scene) {
  battleOn_ = true;
  frame_ = current_ = 0;
  hashes_.clear();
  outcome_ = {};
  recorder_.reset();
  playback_.reset();
  PlaneControls::release();
  joystick_ = scene.findObjectOfType<eng::ui::Joystick>();
  player_ = scene.findWithTag("Player");
  if (pending_) {
    RunRecord run = std::move(*pending_);
    pending_.reset();
    eng::Random::seed(run.seed);
    engine_.setClockState({run.time, run.fixedTime, run.unscaledTime, run.accumulator});
    lastWatched_ = std::make_shared<const RunRecord>(std::move(run));
    playback_.emplace(lastWatched_);
    watching_ = true;
    return;
  }
  watching_ = false;
  // Each battle draws from a generator of its own, seeded here: what the menu drew before it (a
  // guide's goal, a chest) does not reach the battle, and a replay starts from the seed alone.
  RunRecord start;
  start.contentId = RunStore::contentId();
  start.seed = eng::Random::nextU64();
  dailyBattle_ = dailyNext_ || dailyAlways;
  dailyNext_ = false;
  if (dailyBattle_)
    if (auto day = dailySeed(utcDate(std::time_t(eng::WallClock::now())))) start.seed = *day;
  start.plane = uint8_t(SpriteChangerPlane::planeIndice);
  start.projectile = uint8_t(SpriteChanger::proyIndice);
  start.background = uint8_t(SceneBackground::backgroundIndex);
  const eng::Engine::ClockState clock = engine_.clockState();
  start.time = clock.time;
  start.fixedTime = clock.fixedTime;
  start.unscaledTime = clock.unscaledTime;
  start.accumulator = clock.accumulator;
  eng::Random::seed(start.seed);
  recorder_.emplace(std::move(start));
}

namespace {

// A run is over once the score panel of the player's PlayerScript is active; a missing player,
// script or panel counts as still running.
bool runHasEnded(eng::GameObject* player) {
  auto* script = player ? player->getComponent<PlayerScript>() : nullptr;
  return script && script->panelScore && script->panelScore->activeSelf();
}

void figures(eng::Scene& scene, int32_t& score, int32_t& stars) {
  // As the score panel took them at the last hit: points still counting in are not the run's.
  if (auto* merge = scene.findObjectOfType<SetNewScore>()) {
    score = merge->runScore();
    stars = merge->runStars();
  } else {
    score = KeepScore::totalScore;
    stars = KeepScore::starScore;
  }
}

}  // namespace

void RunDirector::beginFrame(eng::Engine& engine) {
  if (!battleOn_ || !engine.hasScene()) return;
  eng::Scene& scene = engine.scene();
  current_ = frame_;
  // From the first second on: before its first frame a battle still holds the last one's counters.
  if (current_ > 0 && current_ % kFramesPerSecond == 0 && !outcome_.ended)
    hashes_.push_back(battleStateHash(scene));
  if (recorder_ && current_ >= RunRecord::kMostFrames && !runHasEnded(player_.get())) {
    // A battle left paused for hours (a window minimised overnight) outgrows what a run file
    // holds: it is not recorded, rather than written as a run no game reads.
    eng::logError("The battle has run for more than ten hours of frames; it is not recorded");
    recorder_.reset();
    PlaneControls::release();
  }
  if (recorder_) {
    if (runHasEnded(player_.get()))
      finishRecording(scene, current_);
    else
      recorder_->noteTimeScale(current_, eng::Time::timeScale());
  } else if (playback_) {
    if (!outcome_.ended && playback_->ended(current_)) finishPlayback(scene);
    if (outcome_.ended) {
      eng::Time::setTimeScale(0);  // the end stays on the screen, still
    } else {
      playback_->advanceTo(current_);
      eng::Time::setTimeScale(playback_->timeScale());
    }
  }
  ++frame_;
}

void RunDirector::onInput(eng::Engine& engine) {
  if (!battleOn_ || !engine.hasScene()) return;
  if (recorder_) {
    const PlaneInput in = PlaneControls::live(joystick_.get());
    // The plane gets the very sample that is recorded; a second reading of the devices later in
    // the frame could differ from it.
    PlaneControls::hold(in);
    recorder_->noteInput(current_, in);
  } else if (playback_ && !outcome_.ended) {
    // Over whatever the UI made of a finger on the screen: the run's own input rules.
    const PlaneInput& in = playback_->input();
    firingButton::shouldFire = in.fire;
    firingButton::joystickPress = in.press;
    PlaneControls::hold(in);
  }
}

namespace {

// The stored hashes of a run `frames` long, from the hash of every second.
std::vector<uint32_t> checkpointsOf(const std::vector<uint32_t>& seconds, uint32_t frames) {
  std::vector<uint32_t> out;
  for (uint32_t f = RunRecord::kCheckpointFrames; f < frames; f += RunRecord::kCheckpointFrames) {
    const size_t i = f / kFramesPerSecond - 1;
    out.push_back(i < seconds.size() ? seconds[i] : 0);
  }
  return out;
}

}  // namespace

RunRecord RunDirector::recordedRun(eng::Scene& scene, uint32_t frames, bool ended) {
  int32_t score = 0, stars = 0;
  figures(scene, score, stars);
  const uint32_t hash = battleStateHash(scene);
  RunRecord run = recorder_->finish(frames, score, stars, CreateEnemies::level, hash);
  run.ended = ended;
  run.checkpoints = checkpointsOf(hashes_, frames);
  recorder_.reset();
  PlaneControls::release();
  outcome_ = {true, score, stars, CreateEnemies::level, frames, hash, true, {}, -1, ended};
  return run;
}

bool RunDirector::finishCutShort() {
  if (!battleOn_ || !recorder_ || !engine_.hasScene()) return false;
  RunRecord run = recordedRun(engine_.scene(), frame_, false);
  if (!recordPath.empty()) RunStore::write(recordPath, run);
  lastRecorded_ = std::move(run);
  return true;
}

void RunDirector::finishRecording(eng::Scene& scene, uint32_t frames) {
  RunRecord run = recordedRun(scene, frames, true);
  RunStore::keep(run);
  if (!recordPath.empty()) RunStore::write(recordPath, run);
  lastRecorded_ = run;
  if (onRecorded) onRecorded(run);
}

void RunDirector::finishPlayback(eng::Scene& scene) {
  const RunRecord& run = playback_->run();
  int32_t score = 0, stars = 0;
  figures(scene, score, stars);
  outcome_.ended = true;
  outcome_.score = score;
  outcome_.stars = stars;
  outcome_.level = CreateEnemies::level;
  outcome_.frames = run.frames;
  outcome_.hash = battleStateHash(scene);
  std::string& m = outcome_.mismatch;
  auto differs = [&](const char* what, long long got, long long recorded) {
    if (got == recorded) return;
    if (!m.empty()) m += ", ";
    m += std::string(what) + " " + std::to_string(got) + " where the run recorded " +
         std::to_string(recorded);
  };
  differs("score", score, run.score);
  differs("stars", stars, run.stars);
  differs("level", outcome_.level, run.level);
  outcome_.gameOver = runHasEnded(player_.get());
  if (outcome_.gameOver != run.ended) {
    if (!m.empty()) m += ", ";
    m += run.ended ? "the plane was still flying at the run's end"
                   : "the battle was over before the run's end";
  }
  // The first stored state that differs, and else the final one.
  const std::vector<uint32_t> replayed = checkpointsOf(hashes_, run.frames);
  for (size_t i = 0; i < run.checkpoints.size(); ++i)
    if (i >= replayed.size() || replayed[i] != run.checkpoints[i]) {
      outcome_.firstDifferentSecond = int((i + 1) * RunRecord::kCheckpointFrames / kFramesPerSecond);
      break;
    }
  if (outcome_.firstDifferentSecond < 0 && outcome_.hash != run.finalHash)
    outcome_.firstDifferentSecond = int((run.frames + kFramesPerSecond - 1) / kFramesPerSecond);
  if (outcome_.firstDifferentSecond >= 0) {
    if (!m.empty()) m += ", ";
    m += "the battle's state differs from the recording's at second " +
         std::to_string(outcome_.firstDifferentSecond);
  }
  outcome_.reproduced = m.empty();
  PlaneControls::release();
}

void RunDirector::onSceneUnloading(eng::Scene& scene) {
  if (scene.index() != content::kBattleScene) return;
  battleOn_ = false;
  recorder_.reset();
  playback_.reset();
  PlaneControls::release();
  // Off to another run to watch, or done watching.
  if (!pending_) {
    // Done only when no run is pending: going from one watched run to the next keeps watching_
    // raised and saved_ untouched.
    watching_ = false;
    restoreChoices();
  }
}

void RunDirector::watch(RunRecord run, bool now) {
  if (!saved_)
    saved_ = Choices{SpriteChangerPlane::planeIndice, SpriteChanger::proyIndice,
                     SceneBackground::backgroundIndex};
  // Set before the battle is prepared and built: it paints the run's background.
  SpriteChangerPlane::planeIndice = run.plane;
  SpriteChanger::proyIndice = run.projectile;
  SceneBackground::backgroundIndex = run.background;
  pending_ = std::move(run);
  watching_ = true;
  dailyNext_ = false;
  speed_ = 1;
  // Nothing of the battle on now (a run just ended) counts as the watched run's.
  outcome_ = {};
  if (now)
    engine_.loadSceneNow(content::kBattleScene);
  else
    engine_.loadScene(content::kBattleScene);
}

void RunDirector::stopWatching() {
  // With nothing pending, the battle's unloading lowers watching_ and restores the player's
  // choices.
  pending_.reset();
  // A replay that has ended or stands paused leaves the scale at 0, which would otherwise carry
  // over into the menu.
  eng::Time::setTimeScale(1);
  engine_.loadScene(content::kMenuScene);
}

std::optional<RunRecord> RunDirector::runJustEnded() const {
  if (!watching_) return lastRecorded_;
  if (!lastWatched_) return std::nullopt;
  return *lastWatched_;
}

bool RunDirector::watchingAPause() const {
  return watching_ && playback_ && !outcome_.ended && playback_->timeScale() == 0;
}

bool RunDirector::playbackEnded() const {
  return watching_ && playback_ && outcome_.ended;
}

void RunDirector::restoreChoices() {
  if (!saved_) return;
  SpriteChangerPlane::planeIndice = saved_->plane;
  SpriteChanger::proyIndice = saved_->projectile;
  SceneBackground::backgroundIndex = saved_->background;
  // Emptied so that the next watch saves the choices of that moment instead of keeping these.
  saved_.reset();
}
