#pragma once
// The notification icons, painted by the game's art and written where the platform's notification
// provider looks for them (<folder>/<name>.png).
#include <optional>
#include <string>

#include "game/content/art/Art.h"

namespace content {

constexpr int kReminderIconPixels = 192;

// Writes "icon_1.png" into folder unless the same picture is already there. False, with an error
// line, when it cannot be written; the reminder then goes without its icon.
bool installNotificationIcons(const std::string& folder);
// The same in two steps, for a preparation job: the picture as PNG bytes (read from the cache
// folder when this build painted it before; touches nothing shared), then the file.
std::string notificationIconPng();
bool installNotificationIcon(const std::string& folder, const std::string& png);
// notificationIconPng's two halves: the PNG this build kept, if any; the PNG of the icon painted
// (art::reminderIcon(kReminderIconPixels)), kept for the next start.
std::optional<std::string> cachedNotificationIconPng();
std::string keepNotificationIconPng(const art::Picture& icon);

}  // namespace content
