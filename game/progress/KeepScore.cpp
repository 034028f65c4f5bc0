/*
 * Static calls add to per-thread counters and raise flags, and update later turns raised flags
 * into label text, so scoring code needs no KeepScore instance.
 */
#include "game/progress/KeepScore.h"

#include <string>

#include "eng/engine.h"
#include "eng/log.h"

thread_local int KeepScore::starScore = 0;
thread_local int KeepScore::totalScore = 0;
thread_local bool KeepScore::changeStarScore = false;
thread_local bool KeepScore::changeTotalScore = false;
thread_local bool KeepScore::runEnded = false;

bool KeepScore::addScore(int points) {
  if (runEnded) return false;
  totalScore += points;
  changeTotalScore = true;
  return true;
}

bool KeepScore::addStar() {
  if (runEnded) return false;
  starScore += 1;
  changeStarScore = true;
  return true;
}

void KeepScore::start() {
  // A flag still raised here makes the next update draw the zero.
  starScore = 0;
  totalScore = 0;
  runEnded = false;
  if (eng::GameObject* label = eng::find("txtScore"))
    animator = label->getComponent<eng::Animator>();
}

void KeepScore::update() {
  if (changeStarScore) {
    txtstarScore->setText(std::to_string(starScore));
    changeStarScore = false;
  }
  if (changeTotalScore) {
    txttotalScore->setText(std::to_string(totalScore));
    // Lowered before the animator check, so a missing animator logs one error per redraw, not one
    // every frame.
    changeTotalScore = false;
    if (!animator) {
      eng::logError("Animator is null");
      return;
    }
    if (animator->enabled()) {
      animator->replay();
    } else {
      animator->setEnabled(true);
    }
  }
}
