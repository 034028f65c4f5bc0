#pragma once
// What a second game on a data folder that another game holds does instead of playing.
#include <string>

namespace app {

// The words the player sees, the same as the browser's.
inline constexpr const char* kOpenElsewhere = "Vantorel is open in another tab or window";

// Shows kOpenElsewhere in a window of its own until a key or a tap, or for a few seconds. With a
// screenshot path the screen is drawn offscreen once and written there instead. Returns quietly
// when no window can be opened: the refusal's log line has said it all.
void showOpenElsewhere(int width, int height, const std::string& screenshot);

}  // namespace app
