#include "game/scenes/ExitApp.h"

#include <exception>

#include "eng/engine.h"
#include "eng/log.h"

void ExitApp::salir() {
  try {
    eng::Engine::current().requestQuit();
  } catch (const std::exception&) {
    eng::logError("Cannot exit the app, error");
  }
}

bool ExitApp::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"salir", &ExitApp::salir}});
}
