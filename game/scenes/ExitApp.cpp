/*
 * Passes a call by name on to the current engine as a quit request.
 */
#include "game/scenes/ExitApp.h"


#include "eng/engine.h"

void ExitApp::salir() {
  eng::Engine::current().requestQuit();
}

bool ExitApp::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"salir", &ExitApp::salir}});
}
