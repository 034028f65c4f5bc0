#pragma once
// The music and sound-effect toggles, told apart by their object's name ("btnMusic",
// "btnSound"): white while the setting is on, gray while it is off. Each shows the setting as it
// was when it started and then follows its own taps.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/ui.h"

class ButtonSounds : public eng::Script<ButtonSounds> {
 public:
  void start() override;
  // Switches the sound effects; plays nothing itself.
  void decidePlaySound();
  // Switches the music, stopping or playing the menu music.
  void decideplayMusic();
  bool callMethod(std::string_view name) override;

  static constexpr eng::Color kOn{1, 1, 1, 1};
  static constexpr eng::Color kOff{0.5f, 0.5f, 0.5f, 1};

 private:
  void paint(bool on);
  eng::Ref<eng::ui::Image> image;
};
