#pragma once
// The notification icons, painted by the game's art and written where the platform's notification
// provider looks for them (<folder>/<name>.png).
#include <string>

namespace content {

constexpr int kReminderIconPixels = 192;

// Writes "icon_1.png" into folder unless the same picture is already there. False, with an error
// line, when it cannot be written; the reminder then goes without its icon.
bool installNotificationIcons(const std::string& folder);

}  // namespace content
