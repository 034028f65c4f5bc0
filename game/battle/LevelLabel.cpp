#include "game/battle/LevelLabel.h"

#include "game/battle/CreateEnemies.h"
#include "game/progress/KeepScore.h"

void LevelLabel::update() {
  if (held_ || !label) return;
  // The first frame after the end still reads the run's own level: the spawner moves it on only
  // in its launch routine, which runs after this.
  held_ = KeepScore::runEnded;
  if (CreateEnemies::level == shown_) return;
  shown_ = CreateEnemies::level;
  label->setText(textFor(shown_));
}
