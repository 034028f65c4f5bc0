#include "game/content/NotificationIcons.h"

#include <filesystem>

#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "game/content/art/Art.h"

namespace content {

bool installNotificationIcons(const std::string& folder) {
  const std::vector<uint8_t> png = eng::encodePngWithAlpha(art::reminderIcon(kReminderIconPixels).pixels);
  const std::string bytes(png.begin(), png.end());
  const std::string path = folder + "/icon_1.png";
  // Rewriting an unchanged icon at every start would cost the browser a storage pass each time.
  auto existing = eng::storage::readFile(path);
  if (existing.ok() && existing.bytes == bytes) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto written = eng::storage::writeFileAtomic(path, bytes);
  if (!written.ok()) {
    eng::logError("The reminder's icon could not be written to " + path + ": " + written.message);
    return false;
  }
  return true;
}

}  // namespace content
