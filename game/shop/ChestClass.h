#pragma once
// The reward chest: a button that gives 1 to 5 stars straight into the save, then locks for 30
// minutes of local time, counting down on its label; when the wait is over it reads "Ready!" and
// opens again. The last opening is kept in the preference store under "LastChestOpened", so the
// wait runs across restarts.
//
// An opening whose reward cannot be saved (the save unreadable, or the write failing) leaves the
// chest ready and logs why: the wait is only started by a reward that was given.
//
// A tap reads the stored opening again before giving anything: another game on the same data
// folder, or an older menu of this one, may have opened the chest since this one started, and a
// chest opened there stays locked here.
#include <cstdint>
#include <string>
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/ui.h"

class ChestClass : public eng::Script<ChestClass> {
 public:
  // The panel that tells how many stars were won (scene).
  eng::Ref<eng::GameObject> panelReward;

  // Links the button on its own object and the label "txtTimeLeft", reads the last opening and
  // locks the button unless the chest is ready.
  void start() override;
  // Unlocks a locked chest once it is ready, or shows the time left.
  void update() override;

  // The chest button's action.
  void ChestClick();
  // Whether the last tap gave a reward (the chest's picture plays its opening only then).
  bool lastTapGaveReward() const { return lastTapGaveReward_; }
  // True once the wait is over; then the label reads "Ready!".
  bool IsChestReady();
  // Seconds until ready, negative once ready.
  float GetSecondsLeft() const;
  // The countdown, as "0h 12m 05s " (with its closing space).
  std::string StringTimeLeft() const;
  // Draws the reward, saves it and shows the reward panel; false (with an error line) when the
  // save could not be read or written, in which case nothing was given or shown.
  bool giveDailyReward();

  // Local time of the last opening, in ticks; 0 when never opened.
  uint64_t lastOpening() const { return lastChestOpen; }

  // The chest's rule for any opening: seconds until a chest last opened at `lastOpening` (ticks,
  // 0 for never) is ready, negative once ready.
  static float secondsLeftSince(uint64_t lastOpening);
  // The last opening as the preference store holds it; 0 when never opened or not a time.
  static uint64_t storedOpening();

  bool callMethod(std::string_view name) override;

  static constexpr float waitTime = 1800000;  // milliseconds
  static constexpr std::string_view prefString = "LastChestOpened";

 private:
  eng::Ref<eng::ui::Button> chestButton;
  eng::Ref<eng::ui::Text> txtTimeLeft;
  uint64_t lastChestOpen = 0;
  bool lastTapGaveReward_ = false;
  void showNotSaved();
};
