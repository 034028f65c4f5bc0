#pragma once
// The loading panel's guide: one goal of the game, a picture with a caption, drawn at random each
// time the guide starts. Sits on the guide picture; finds its caption by the name "txtGuide".
#include <string>
#include <vector>

#include "eng/behaviour.h"
#include "eng/render.h"

class ProgressGuideClass : public eng::Script<ProgressGuideClass> {
 public:
  // Entry i of the pictures belongs to caption i.
  std::vector<eng::SpritePtr> guideImage = std::vector<eng::SpritePtr>(6);
  std::vector<std::string> guideText = {
      "Collect 1 of the 4 powers.",      "Get the Great Fire power.",
      "Get stars during battles.",       "Defeat the powerful bosses.",
      "Get life points during battles.", "Obtain the Speed Firing power.",
  };

  void start() override;
};
