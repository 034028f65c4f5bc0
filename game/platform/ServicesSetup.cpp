#include "game/platform/ServicesSetup.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "eng/engine.h"
#include "eng/platform_services.h"
#include "eng/storage/folders.h"
#include "game/platform/NotificationIcons.h"
#include "game/platform/PrivacyPage.h"
#include "game/scenes/GameSettings.h"
#include "game/services/GameIdentity.h"

namespace content {

void setUpServices(eng::Engine& engine, eng::Platform& platform) {
  const std::string data = eng::storage::dataDirectory();
#if !defined(VANTOREL_WEB)
  // The browser opens the game's own copy: the page works with no network and no web build.
  if (!std::getenv("VANTOREL_PRIVACY_URL")) eng::Services::settings().privacyUrl = installPrivacyPage(data);
#endif
  GameIdentity::apply();
  const std::string icons = data + "/icons";
  eng::installPlatformServices(engine, platform, {icons});
  // The player's vibration and full-screen choices, now that the device's providers are in.
  GameSettings::apply();
  // Without its icon the reminder still comes, plainer.
#if defined(VANTOREL_WEB)
  // A page paints on its one thread, and the first reminder is hours away: after the first frame.
  engine.prepareSoon({{"reminder icon", [icons]() -> std::function<void()> {
                         auto png = std::make_shared<std::string>(notificationIconPng());
                         return [icons, png] { installNotificationIcon(icons, *png); };
                       }}});
#else
  installNotificationIcons(icons);
#endif
}

}  // namespace content
