#pragma once
// What a battle shows while a recorded run plays in it: a "REPLAY" heading, the speed (1×, 2×,
// 4×) and the way out. The battle's own controls are put away: the run steers itself.
#include "eng/behaviour.h"
#include "eng/object.h"
#include "eng/scene.h"
#include "eng/ui.h"

namespace content {

class WatchPanel : public eng::Script<WatchPanel> {
 public:
  eng::Ref<eng::ui::Text> speedLabel;
  eng::Ref<eng::GameObject> overNotice;

  void update() override;
  // 1× → 2× → 4× → 1×.
  void nextSpeed();
  void leave();
};

void buildWatchPanel(eng::Scene& battle);

// Watches the run kept in the data folder under that name (RunStore); a file that cannot be
// replayed is one log line and a short message, and nothing else happens.
bool watchKeptRun(const char* name);
// Watches the run the score panel is showing the end of.
bool watchRunJustEnded();
// Puts the link to the run the score panel shows on the clipboard, with a short message.
bool copyRunLink();

}  // namespace content
