/*
 * Paints the reminder's icon, encodes it as a PNG with its transparency kept, and passes the bytes
 * to installFile to be stored as icon_1.png.
 */
#include "game/content/NotificationIcons.h"

#include "eng/graphics.h"
#include "game/content/InstallFile.h"
#include "game/content/art/Art.h"

namespace content {

bool installNotificationIcons(const std::string& folder) {
  const std::vector<uint8_t> png =
      eng::encodePngWithAlpha(art::reminderIcon(kReminderIconPixels).pixels);
  return installFile(folder + "/icon_1.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                     "The reminder's icon");
}

}  // namespace content
