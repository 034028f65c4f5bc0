#pragma once
// One switch of the settings panel: a button that turns its setting on or off, with a click, and
// shows "On" or "Off": the stored value, which the device may change too (a browser leaving full
// screen).
#include <string_view>

#include "eng/behaviour.h"
#include "eng/ui.h"
#include "game/scenes/GameSettings.h"

class SettingsSwitch : public eng::Script<SettingsSwitch> {
 public:
  GameSettings::Setting setting = GameSettings::Setting::Vibration;
  // The button's caption and face.
  eng::Ref<eng::ui::Text> state;
  eng::Ref<eng::ui::Image> face;

  void onEnable() override;
  void update() override;
  void switchSetting();
  bool callMethod(std::string_view name) override;

 private:
  void refresh();
};
