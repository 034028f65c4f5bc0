/*
 * Flips one stored setting and shows it as a word and a colour. The state is read back from
 * GameSettings on every update, so the switch also follows a change made elsewhere.
 */
#include "game/scenes/SettingsSwitch.h"

#include "game/audio/GameSound.h"

namespace {
const eng::Color kOnFace{0.55f, 1.0f, 0.62f, 1};
const eng::Color kOffFace{0.62f, 0.62f, 0.68f, 1};
}  // namespace

void SettingsSwitch::onEnable() {
  refresh();
}

void SettingsSwitch::update() {
  refresh();
}

void SettingsSwitch::switchSetting() {
  GameSettings::set(setting, !GameSettings::get(setting));
  // After switching, as the sound switches do.
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  refresh();
}

void SettingsSwitch::refresh() {
  const bool on = GameSettings::get(setting);
  // The text is set only when it differs, though this runs every update.
  if (state && state->text() != (on ? "On" : "Off")) state->setText(on ? "On" : "Off");
  if (face) face->setColor(on ? kOnFace : kOffFace);
}

bool SettingsSwitch::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"switchSetting", &SettingsSwitch::switchSetting}});
}
