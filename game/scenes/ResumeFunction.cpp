/*
 * Plays the click, sets the time scale to 1 whatever it was before, then hides the panel.
 */
#include "game/scenes/ResumeFunction.h"

#include "eng/time.h"
#include "game/audio/GameSound.h"

void ResumeFunction::resumeGame() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  eng::Time::setTimeScale(1);
  panel->setActive(false);
}

bool ResumeFunction::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"resumeGame", &ResumeFunction::resumeGame}});
}
