#include "game/platform/NotificationIcons.h"

#include "GeneratorKey.h"
#include "eng/graphics.h"
#include "eng/storage/generated_cache.h"
#include "game/platform/InstallFile.h"
#include "game/content/art/Art.h"

namespace content {

bool installNotificationIcons(const std::string& folder) {
  return installNotificationIcon(folder, notificationIconPng());
}

std::string notificationIconPng() {
  // Painting the badge costs a tenth of a second at every start; the cache folder keeps the PNG
  // that this build painted.
  if (auto cached = cachedNotificationIconPng()) return std::move(*cached);
  return keepNotificationIconPng(art::reminderIcon(kReminderIconPixels));
}

std::optional<std::string> cachedNotificationIconPng() {
  return eng::storage::loadGenerated("reminder-icon_1", kGeneratorKey);
}

std::string keepNotificationIconPng(const art::Picture& icon) {
  const std::vector<uint8_t> bytes = eng::encodePngWithAlpha(icon.pixels);
  std::string png(bytes.begin(), bytes.end());
  // Not kept: the next start paints it again, and nothing else is lost.
  (void)eng::storage::storeGenerated("reminder-icon_1", kGeneratorKey, png);
  return png;
}

bool installNotificationIcon(const std::string& folder, const std::string& png) {
  return installFile(folder + "/icon_1.png", png, "The reminder's icon");
}

}  // namespace content
