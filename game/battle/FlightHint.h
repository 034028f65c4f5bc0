#pragma once
// The first battle's hint ("Hold and slide to fly and fire"): shown once per install, it fades
// away as soon as the player steers or after a few seconds of game time, whichever comes first.
// The preference "hintShown" remembers that it was shown.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/ui.h"

class FlightHint : public eng::Script<FlightHint> {
 public:
  static constexpr std::string_view kShownKey = "hintShown";
  static constexpr const char* kText = "Hold and slide to fly and fire";

  float seconds = 6;
  // The plate behind the words, and the words; both fade out.
  eng::Ref<eng::ui::Image> plate;
  eng::Ref<eng::ui::Text> label;

  void start() override;

 private:
  eng::Routine Show();
  void setOpacity(float share);

  float plateAlpha_ = 1;
};
