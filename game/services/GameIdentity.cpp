#include "game/services/GameIdentity.h"

#include <cstdlib>
#include <string>

#include "eng/services.h"

namespace GameIdentity {
namespace {

// A setting from the environment (a packager's or a tester's), else the built-in default.
void fill(std::string& field, const char* variable, const char* fallback) {
  if (!field.empty()) return;
  const char* value = std::getenv(variable);
  field = value && *value ? value : fallback;
}

}  // namespace

void apply() {
  auto& s = eng::Services::settings();
  if (s.appName.empty()) s.appName = "Vantorel";
  fill(s.packageId, "VANTOREL_PACKAGE_ID", "com.vantorel.game");
  // The game is in no store yet: a host under the reserved .example domain until it is published.
  fill(s.storeHost, "VANTOREL_STORE_HOST", "store.vantorel.example");
  // The page shipped beside the web build's index.html.
  fill(s.privacyUrl, "VANTOREL_PRIVACY_URL", "privacy.html");
}

}  // namespace GameIdentity
