/*
 * Asks the engine for scene number indice when called by name, turning an exception into a log
 * line for the caller.
 */
#include "game/scenes/LoadScene.h"

#include <exception>

#include "eng/engine.h"
#include "eng/log.h"

void LoadScene::cargarEscena() {
  try {
    eng::Engine::current().loadScene(indice);
  } catch (const std::exception& e) {
    eng::logError(e.what());
  }
}

bool LoadScene::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"cargarEscena", &LoadScene::cargarEscena}});
}
