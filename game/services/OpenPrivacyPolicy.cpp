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

void OpenPrivacyPolicy::openPrivacyPolicy() {
  try {
    if (!eng::Services::urlOpener().open(url)) throw std::runtime_error("not opened");
  } catch (const std::exception&) {
    eng::logError("No se pudo abrir el sitio");
    eng::Services::toast().show("The privacy page could not be opened");
  }
}

bool OpenPrivacyPolicy::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"openPrivacyPolicy", &OpenPrivacyPolicy::openPrivacyPolicy}});
}
