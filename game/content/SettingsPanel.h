#pragma once
// The menu's settings: a gear button at the top and the panel it opens, with a switch for
// vibration, one for reduced motion and, where the window can fill the screen, one for full
// screen (SettingsSwitch), and a Close button.
#include "eng/game_object.h"

namespace content {

inline constexpr const char* kSettingsPanel = "panelSettings";

// Builds both under the menu's canvas; the panel starts hidden and covers everything built
// before it.
eng::GameObject& buildSettings(eng::GameObject& canvas);

}  // namespace content
