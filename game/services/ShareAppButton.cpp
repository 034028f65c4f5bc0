/*
 * Shares the store link as text, in a routine started by name: the string in ShareAppFunction must
 * match the entry in routineNamed. The constructor applies GameIdentity before reading the link,
 * because apply fills the settings that are still empty.
 */
#include "game/services/ShareAppButton.h"

#include "eng/log.h"
#include "eng/services.h"
#include "game/services/GameIdentity.h"
#include "game/services/ShareButton.h"

ShareAppButton::ShareAppButton() {
  GameIdentity::apply();
  generallink = eng::Services::settings().storeLink();
}

void ShareAppButton::ShareAppFunction() {
  startRoutine("ShareApp");
}

eng::Routine ShareAppButton::ShareApp() {
  co_await eng::EndOfFrame{};
  eng::log("Sharing app: " + eng::Services::settings().packageId);
  eng::Services::share().share({"", "These are my high scores", ShareButton::ShareText(generallink)});
}

bool ShareAppButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"ShareAppFunction", &ShareAppButton::ShareAppFunction}});
}

std::optional<eng::Routine> ShareAppButton::routineNamed(std::string_view name) {
  return eng::routineNamedIn(this, name, {{"ShareApp", &ShareAppButton::ShareApp}});
}
