#pragma once
// The high-score screen: the three best scores and the star total of the save file, on labels
// found by name ("txtPrimer", "txtSegundo", "txtTercer", "txtStars") when it starts.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/ui.h"

class LoadScores : public eng::Script<LoadScores> {
 public:
  eng::Ref<eng::ui::Text> txtPrimer;
  eng::Ref<eng::ui::Text> txtSegundo;
  eng::Ref<eng::ui::Text> txtTercer;
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  // Reloads the save and fills the labels that exist. Without a save the labels keep their text;
  // an unreadable save, or one with fewer than three scores, throws before any label changes.
  void LoadScoreInfo();
  bool callMethod(std::string_view name) override;
};
