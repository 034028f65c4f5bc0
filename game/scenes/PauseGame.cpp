/*
 * Sets the time scale to 0, where it stays until other code raises it.
 */
#include "game/scenes/PauseGame.h"

#include "eng/time.h"

void PauseGame::pauseGame() {
  eng::Time::setTimeScale(0);
}

bool PauseGame::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"pauseGame", &PauseGame::pauseGame}});
}
