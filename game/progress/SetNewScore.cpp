#include "game/progress/SetNewScore.h"

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

#include "eng/engine.h"
#include "eng/log.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarTotal.h"
#include "game/replay/RunDirector.h"

namespace {

// The saved table's three places; a save holding fewer cannot be merged into.
std::vector<int32_t> bestThree(const PlayerData& saved) {
  if (!saved.scores) throw std::runtime_error("The save holds no table of scores");
  if (saved.scores->size() < 3)
    throw std::runtime_error("The save's table holds " + std::to_string(saved.scores->size()) +
                             " scores instead of 3");
  return {(*saved.scores)[0], (*saved.scores)[1], (*saved.scores)[2]};
}

}  // namespace

void SetNewScore::onEnable() {
  if (trophy_image) trophy_image->setEnabled(false);
  saveNewScores();
}

void SetNewScore::saveNewScores() {
  newStars = 0;
  newScore = 0;
  currentStars = KeepScore::starScore;
  currentScore = KeepScore::totalScore;
  ++merges_;
  if (saveFailedNotice) saveFailedNotice->setActive(false);
  // A run watched again is not played: its end touches neither the save nor the trophies.
  if (RunDirector::watching()) {
    newScore = currentScore;
    panelScore = eng::find("subpanelToScore");
    animationScore();
    return;
  }
  try {
    panelScore = eng::find("subpanelToScore");
    if (std::optional<PlayerData> saved = SaveSystem::LoadPlayer()) {
      newStars = addStars(saved->stars, currentStars);
      newScore = currentScore;
      scores = bestThree(*saved);
      // The score takes the first place it equals or beats and pushes the places below it down,
      // so the third drops out; overwriting the beaten entry would throw a record away.
      int place = -1;
      for (size_t i = 0; i < scores.size(); ++i) {
        if (newScore >= scores[i]) {
          scores.insert(scores.begin() + std::ptrdiff_t(i), newScore);
          scores.pop_back();
          place = int(i);
          break;
        }
      }
      // The trophy follows the save: a place that was not kept is not shown as taken.
      SaveSystem::SavePlayer(newStars, scores, 1);
      if (place >= 0) ShowTrophyAnimation(place, newScore);
    } else {
      newStars = currentStars;
      newScore = currentScore;
      eng::logError("oldScores is null");
      SaveSystem::SavePlayer(newStars, std::vector<int32_t>{newScore, 0, 0}, 1);
      ShowTrophyAnimation(0, newScore);
    }
    watchTheSave();
    animationScore();
  } catch (const std::exception& failure) {
    // A trophy already shown stays. The run's figures still go on the panel, with the word that
    // they were not kept: a blank panel would hide both the run and the loss.
    eng::logError(std::string("Could not save the scores ") + failure.what());
    newScore = currentScore;
    try {
      animationScore();
      if (saveFailedNotice) saveFailedNotice->setActive(true);
    } catch (const std::exception& broken) {
      eng::logError(std::string("Could not show the scores ") + broken.what());
    }
  }
}

// Where a save is kept only later (the browser stores it after the write), the panel learns then
// whether the run was kept, and says so; a browser that keeps nothing past the visit says so at once.
void SetNewScore::watchTheSave() {
  const int merge = merges_;
  eng::Ref<SetNewScore> self = this;
  SaveSystem::whenSaveSettles([self, merge](bool kept, const std::string&) {
    SetNewScore* panel = self.get();
    if (!panel || panel->merges_ != merge) return;  // gone, or a later run's merge since
    if (panel->saveFailedNotice) panel->saveFailedNotice->setActive(!kept);
    if (!kept && panel->trophy_image) panel->trophy_image->setEnabled(false);
  });
}

void SetNewScore::ShowTrophyAnimation(int trophy_index, int score) {
  if (score == 0) return;
  eng::ui::Image* image = trophy_image.get();
  bool hasPicture = trophy_index >= 0 && size_t(trophy_index) < trophy_sprites.size() &&
                    trophy_sprites[size_t(trophy_index)];
  if (!image || !hasPicture) {
    eng::logError("Could not load the trophy image");
    return;
  }
  image->setEnabled(true);
  image->setSprite(trophy_sprites[size_t(trophy_index)]);
}

void SetNewScore::animationScore() {
  if (!panelScore || !panelScore->activeInHierarchy()) return;
  txttotalstars->setText(std::to_string(currentStars));
  txttotalscore->setText(std::to_string(newScore));
  eng::log("Scores: " + std::to_string(newScore));
  eng::log("Stars: " + std::to_string(currentStars));
}

bool SetNewScore::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"saveNewScores", &SetNewScore::saveNewScores},
                         {"animationScore", &SetNewScore::animationScore}});
}
