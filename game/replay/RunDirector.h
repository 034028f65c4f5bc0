#pragma once
// Records every battle and plays recorded ones back. The app runs it as an engine system and
// calls beginFrame before each frame of a battle: before the frame the time scale is noted (or
// set), after the frame's input phase what the plane will read (or, in a replay, what it read).
// Watching a run changes no progress: the score panel of its end saves nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/object.h"
#include "eng/ui.h"
#include "game/replay/RunFile.h"
#include "game/replay/RunPlayback.h"
#include "game/replay/RunRecorder.h"

class RunDirector : public eng::System {
 public:
  explicit RunDirector(eng::Engine& engine);
  ~RunDirector() override;

  static RunDirector* current();
  // A recorded run is playing in the battle scene (watched, replayed or verified).
  static bool watching();

  // The battle scene has just been built: a recording starts, or the pending replay.
  void battleBuilt(eng::Scene& scene);
  bool battleOn() const { return battleOn_; }
  // Before each frame of a battle.
  void beginFrame(eng::Engine& engine);
  void onInput(eng::Engine& engine) override;
  void onSceneUnloading(eng::Scene& scene) override;

  // Plays a run in the battle scene: the battle is built at the end of this frame, or at once
  // with `now` (start-up, outside a frame). The player's menu choices come back afterwards.
  void watch(RunRecord run, bool now = false);
  // Leaves a run being watched for the menu.
  void stopWatching();
  // The next battle built is the day's challenge: it starts from the seed of the UTC day it is
  // built on (DailySeed) instead of a drawn one.
  void playDailyNext() { dailyNext_ = true; }
  // The battle on now (or last) is the day's challenge.
  bool dailyBattle() const { return dailyBattle_; }
  // Every battle is the day's challenge (--daily).
  bool dailyAlways = false;
  bool playbackEnded() const;
  // The watched run stands paused as it was recorded: the app runs through such frames quickly.
  bool watchingAPause() const;
  // 1, 2 or 4 frames of the run per frame shown.
  int speed() const { return watching_ ? speed_ : 1; }
  void setSpeed(int s) { speed_ = s; }

  // Where each finished run is written besides the data folder's last and best (--record).
  std::string recordPath;
  // Called with each run recorded to its end.
  std::function<void(const RunRecord&)> onRecorded;

  // The figures of the battle on now or last, as the summary line gives them.
  struct Outcome {
    bool ended = false;
    int32_t score = 0, stars = 0, level = 0;
    uint32_t frames = 0, hash = 0;
    // A replay ended with the recorded figures, as the recording ended (at its game over, or
    // cut short with the plane flying), and in the recorded state at each stored hash.
    bool reproduced = false;
    std::string mismatch;           // what differed, when not
    int firstDifferentSecond = -1;  // the first second whose stored state hash differs
    bool gameOver = false;          // the battle's score panel is up
  };
  const Outcome& outcome() const { return outcome_; }
  // The state hash at each whole second (every 60 frames from frame 60) of the battle on now or
  // last.
  const std::vector<uint32_t>& secondHashes() const { return hashes_; }
  uint32_t battleFrame() const { return frame_; }
  uint32_t runFrames() const { return playback_ ? playback_->run().frames : 0; }
  std::optional<RunRecord> lastRecorded() const { return lastRecorded_; }
  // The game stops with a battle under way (--seconds ran out, the window closed): the run so
  // far is written to recordPath, as one that did not reach its game over, and kept nowhere
  // else. False when no battle was being recorded.
  bool finishCutShort();
  // The run whose end the score panel shows: the one being watched, or the one just played.
  std::optional<RunRecord> runJustEnded() const;

 private:
  RunRecord recordedRun(eng::Scene& scene, uint32_t frames, bool ended);
  void finishRecording(eng::Scene& scene, uint32_t frames);
  void finishPlayback(eng::Scene& scene);
  void restoreChoices();

  eng::Engine& engine_;
  eng::Ref<eng::ui::Joystick> joystick_;
  eng::Ref<eng::GameObject> player_;
  bool battleOn_ = false;
  bool watching_ = false;
  bool dailyNext_ = false;
  bool dailyBattle_ = false;
  int speed_ = 1;
  uint32_t frame_ = 0;  // the coming (or current) frame of the battle, counted from 0
  uint32_t current_ = 0;
  std::optional<RunRecorder> recorder_;
  std::optional<RunPlayback> playback_;
  std::optional<RunRecord> pending_;
  std::optional<RunRecord> lastRecorded_;
  std::shared_ptr<const RunRecord> lastWatched_;
  struct Choices {
    int plane = 0, projectile = 0, background = 0;
  };
  std::optional<Choices> saved_;
  Outcome outcome_;
  std::vector<uint32_t> hashes_;
};
