#pragma once
// One switch of the settings panel: a button that turns its setting on or off, with a click, and
// shows "On" or "Off". It shows the stored value each time the panel opens.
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
  void switchSetting();
  bool callMethod(std::string_view name) override;

 private:
  void refresh();
};
