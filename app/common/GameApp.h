#pragma once
// The whole game behind one frame function, so the desktop loop and the browser's main loop drive
// the same code. Entry points stay a few lines around this class.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/replay/RunFile.h"

namespace eng {
class Engine;
class Platform;
class Scene;
}  // namespace eng

class BoardClient;
class RunDirector;

namespace app {

// Shown once when the preferences file was found damaged (and kept aside).
inline constexpr const char* kDamagedPreferencesNotice =
    "Saved settings were damaged.\nPurchases may need restoring.";
// Shown once when the save could not be read (it was kept aside and a new one starts).
inline constexpr const char* kDamagedSaveNotice =
    "Your saved progress was damaged and is kept aside.\nA new save starts now.";

struct GameAppOptions {
  bool headless = false;   // no window, no sound
  bool offscreen = false;  // drawn but not shown (SDL's dummy video driver), for screenshots
  bool demo = false;       // the engine showcase instead of the game
  int startScene = 0;      // the scene the game opens: 0 the menu, 1 a battle straight away
  uint64_t seed = 0;       // 0 picks a seed from the clock
  int windowWidth = 540;   // desktop window size in pixels; the game letterboxes to 9:16
  int windowHeight = 960;
  // Runs after each menu and battle scene is built (the headless autopilot joins here).
  std::function<void(eng::Scene&)> afterSceneBuilt;
  // A recorded run to play in the battle scene from the start, instead of opening startScene.
  std::optional<RunRecord> replay;
  // Where each run played to its end is written, besides the data folder's last and best.
  std::string recordFile;
  // The menu is made in small steps that the caller runs (startStep) instead of at once: a page
  // has one thread, and the browser needs it back between steps.
  bool startInSteps = false;
  // The board each run played to its end is sent to (BoardClient::boardAddress); empty for none.
  std::string boardAddress;
  // Every battle is the day's challenge, on the UTC day's seed.
  bool daily = false;
};

class GameApp {
 public:
  explicit GameApp(const GameAppOptions& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Runs one frame with the real time elapsed since the previous one. Returns false once the game
  // has asked to quit.
  bool frame(double realDeltaSeconds);
  // With startInSteps: runs the next step of the start (a picture, a sound; the last one builds
  // the first scene) until `until` at most (a picture is painted a slice at a time, and may take
  // several calls), and says whether any work remains. Frames come once none remains.
  bool startStep(std::chrono::steady_clock::time_point until =
                     std::chrono::steady_clock::time_point::max());
  // The share of the start's steps done, 0 to 1.
  float startShare() const;
  // With startInSteps: the first frame is on screen, so the work for later may begin.
  void firstFrameShown();
  // How often frames are worth drawing where the display does not pace them (see
  // eng::Platform::unpacedFramePeriod); zero where it does.
  double unpacedFramePeriod() const;

  // The app went to the background (browser tab hidden, window minimised or out of focus): a
  // battle opens its pause panel (unless the player never left, as under the page's "Tap to
  // play"), game time stops and pending writes are flushed. onShown brings the sound back, and
  // game time unless a pausing panel holds it.
  void onHidden(bool playerLeft = true);
  void onShown();
  // After a quit that left the program running (a browser page cannot close itself): the game
  // starts again at its menu, with game time running.
  void playAgain();

  // A one-line JSON snapshot for browser tests and debugging: scene, score, stars, level,
  // enemies launched, player position, health and the lives shown, frames, time scale, which
  // pausing panel is shown, and a run being watched (its frame, and at its end the figures and the
  // state hash of each second).
  std::string debugState() const;

  // The saved record as one-line JSON ({"stars":…,"scores":[…]}), or "null" when there is none.
  std::string debugSavedRecord() const;
  // Where the active widget of that name is, as fractions of the game view from its top-left
  // corner ({"x":…,"y":…,"w":…,"h":…}), or "null"; lets browser tests touch what is drawn.
  std::string debugWidget(const std::string& name) const;
  // Ends the battle's run as a last hit would (the real game-over path); false outside a battle.
  bool debugEndRun();
  // One hit on the battle's plane, through its own damage path; false outside a battle.
  bool debugHit();

  // The game is about to stop: a battle under way is written to recordFile as far as it went.
  // False, with one line on stderr, when a recordFile was given and no battle was recorded.
  bool finishRecording();

  eng::Engine& engine();
  RunDirector& runs();
  BoardClient& board();
  // Frames a battle runs per frame shown (1 by default; a watched run's own speed multiplies
  // it). For tests that must get through long runs; the runs stay the same.
  void setBattleSpeed(int frames);
  eng::Platform& platform();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
