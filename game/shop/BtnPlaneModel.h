#pragma once
// The plane chooser's arrows: each click counts a step and leaves the refresh to the chooser's
// next physics step.
#include <string_view>

#include "eng/behaviour.h"

class BtnPlaneModel : public eng::Script<BtnPlaneModel> {
 public:
  void PreviousPlaneSprite();
  void ForwardPlaneSprite();

  bool callMethod(std::string_view name) override;
};
