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

}  // namespace content
