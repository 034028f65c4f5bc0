#include "game/services/OpenPrivacyPolicy.h"

#include <exception>
#include <stdexcept>

#include "eng/log.h"
#include "eng/services.h"
#include "game/services/GameIdentity.h"

OpenPrivacyPolicy::OpenPrivacyPolicy() {
  GameIdentity::apply();
  url = eng::Services::settings().privacyUrl;
}

namespace {
void reportNotOpened() {
  eng::logError("No se pudo abrir el sitio");
  eng::Services::toast().show("The privacy page could not be opened");
}
}  // namespace

void OpenPrivacyPolicy::openPrivacyPolicy() {
  // The desktop's opener may fail after handing the address over (no browser): the report comes
  // a frame or more later, when this button may be gone, so it holds nothing of the button.
  try {
    if (!eng::Services::urlOpener().open(url, reportNotOpened))
      throw std::runtime_error("not opened");
  } catch (const std::exception&) {
    reportNotOpened();
  }
}

bool OpenPrivacyPolicy::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"openPrivacyPolicy", &OpenPrivacyPolicy::openPrivacyPolicy}});
}
