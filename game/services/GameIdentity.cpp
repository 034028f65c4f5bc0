#include "game/services/GameIdentity.h"

#include "eng/services.h"

namespace GameIdentity {

void apply() {
  auto& s = eng::Services::settings();
  if (s.appName.empty()) s.appName = "Vantorel";
  if (s.packageId.empty()) s.packageId = "com.vantorel.game";
  // The game is in no store yet: a host under the reserved .example domain until it is published.
  if (s.storeHost.empty()) s.storeHost = "store.vantorel.example";
  // The page shipped beside the web build's index.html.
  if (s.privacyUrl.empty()) s.privacyUrl = "privacy.html";
}

}  // namespace GameIdentity
