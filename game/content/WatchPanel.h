#pragma once
// What a battle shows while a recorded run plays in it. While the run plays: a "REPLAY" heading,
// the speed (1×, 2×, 4×) and the way out; the battle's own controls are put away, as the run
// steers itself. At its end, the run's score panel alone, laid out for a replay: "Watch again",
// "Copy link" and "Menu", and a line saying the run was a replay where a trophy would be. The
// end holds still, so the last hit's red flush and jolt are put away with the rest.
#include <vector>

#include "eng/behaviour.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/scene.h"
#include "eng/ui.h"

namespace content {

class WatchPanel : public eng::Script<WatchPanel> {
 public:
  eng::Ref<eng::ui::Text> speedLabel;
  // Shown while the run plays, put away at its end.
  std::vector<eng::Ref<eng::GameObject>> playingParts;
  // In the score panel: the line that says the run was a replay.
  eng::Ref<eng::GameObject> overNotice;
  eng::Ref<eng::GameObject> scorePanel;
  eng::Ref<eng::GameObject> hitFlash;
  eng::Ref<eng::Camera> camera;

  // The run has ended: its score panel is up, shown by the plane at the last hit. (A run that
  // plays out otherwise than recorded may reach the end of its recording with the plane still
  // flying: its controls stay, Exit among them.)
  bool atEnd() const;
  void update() override;
  void lateUpdate() override;
  // 1× → 2× → 4× → 1×.
  void nextSpeed();
  void leave();

 private:
  bool endShown_ = false;
};

void buildWatchPanel(eng::Scene& battle);

// Watches the run kept in the data folder under that name (RunStore); a file that cannot be
// replayed is one log line and a short message, and nothing else happens.
bool watchKeptRun(const char* name);
// Watches the run the score panel is showing the end of.
bool watchRunJustEnded();
// Puts the link to the run the score panel shows on the clipboard, and says so (or that it
// could not).
bool copyRunLink();

}  // namespace content
