#pragma once
// The first battle's hint: where to put a thumb to fly and fire (arrows down to where it steers), or,
// to a player whose hands are on the keyboard or a gamepad, which keys or which stick. It stays
// until the player has steered for a moment, however long that takes, and only then fades; the
// preference "hintShown" remembers that the player has it. A run being watched shows none.
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/input.h"
#include "eng/ui.h"

class FlightHint : public eng::Script<FlightHint> {
 public:
  static constexpr std::string_view kShownKey = "hintShown";
  static constexpr const char* kText = "Put your thumb down anywhere below and slide to fly and fire";
  static constexpr const char* kKeysText = "Hold \u2190 or \u2192 to fly and fire";
  static constexpr const char* kPadText = "Lean the stick or the d-pad to fly and fire";
  // Seconds of game time spent steering (the plane moving under the player's hand) after which
  // the player has it: a tap, or a finger resting on the stick, is not yet steering.
  static constexpr float kSteerSeconds = 1.0f;

  // The plate behind the words, the words, and the arrows that point at the thumb's place; all
  // fade out.
  eng::Ref<eng::ui::Image> plate;
  eng::Ref<eng::ui::Text> label;
  std::vector<eng::Ref<eng::ui::Text>> pointers;

  void start() override;
  void update() override;

  static const char* textFor(eng::InputDevice device);

 private:
  eng::Routine Show();
  void setOpacity(float share);
  bool steering();

  float plateAlpha_ = 1;
  float steered_ = 0;  // seconds of steering so far
  float bob_ = 0;      // the arrows' swing, seconds
  std::vector<eng::Vec2> pointerRest_;
  eng::Ref<eng::ui::Joystick> stick_;
};
