#include "game/content/ServicesSetup.h"

#include <cstdlib>

#include "eng/platform_services.h"
#include "eng/storage/folders.h"
#include "game/content/NotificationIcons.h"
#include "game/content/PrivacyPage.h"
#include "game/services/GameIdentity.h"

namespace content {

void setUpServices(eng::Engine& engine, eng::Platform& platform) {
  const std::string data = eng::storage::dataDirectory();
#if !defined(VANTOREL_WEB)
  // The browser opens the game's own copy: the page works with no network and no web build.
  if (!std::getenv("VANTOREL_PRIVACY_URL")) eng::Services::settings().privacyUrl = installPrivacyPage(data);
#endif
  GameIdentity::apply();
  eng::installPlatformServices(engine, platform, {data + "/icons"});
  // Without its icon the reminder still comes, plainer.
  installNotificationIcons(data + "/icons");
}

}  // namespace content
