#pragma once
// The score panel's closing of a run: adds the run's stars to the saved total, enters the run's
// score into the saved table of three best scores, rewrites the save, shows the trophy of the place
// taken and writes the run's figures on the panel. Runs each time the panel is shown.
#include <cstdint>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/ui.h"

class SetNewScore : public eng::Script<SetNewScore> {
 public:
  eng::Ref<eng::ui::Text> txttotalscore;
  eng::Ref<eng::ui::Text> txttotalstars;
  // First, second and third place, in that order.
  std::vector<eng::SpritePtr> trophy_sprites;
  eng::Ref<eng::ui::Image> trophy_image;
  // Shown when the run could not go into the save, so the player knows the figures on the panel
  // were not kept; hidden at each merge. Optional.
  eng::Ref<eng::GameObject> saveFailedNotice;

  // Hides the trophy until the merge picks one, then merges.
  void onEnable() override;

  // The whole game-over merge. Every failure ends in one error line; nothing escapes.
  void saveNewScores();
  // Shows the trophy of a place (0, 1 or 2); an empty run (score 0) earns none.
  void ShowTrophyAnimation(int trophy_index, int score);
  // Writes the run's stars and score on the panel's labels.
  void animationScore();

  bool callMethod(std::string_view name) override;

  // The run's figures as the last merge took them from the counters: what went into the save.
  int32_t runScore() const { return currentScore; }
  int32_t runStars() const { return currentStars; }

 private:
  int32_t currentStars = 0;
  int32_t currentScore = 0;
  int32_t newStars = 0;
  int32_t newScore = 0;
  std::vector<int32_t> scores{0, 0, 0};
  // Counts the merges, so that what is learnt late of one save never marks a later run.
  int merges_ = 0;
  void watchTheSave();
  // The panel holding the labels; the figures are written only while it is shown.
  eng::Ref<eng::GameObject> panelScore;
};
