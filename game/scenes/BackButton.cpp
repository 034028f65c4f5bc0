/*
 * Polls the back key on each update and returns early unless it has just gone down.
 */
#include "game/scenes/BackButton.h"

#include "eng/input.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"

void BackButton::update() {
  if (!eng::Input::getKeyDown(eng::Key::Back)) return;
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  panelSalida->setActive(true);
  eng::Time::setTimeScale(0);
}
