#pragma once
// The trophy's sound. The scene calls playTrophySound when the trophy appears; it stays silent
// while the trophy image is hidden, so the call may come whether or not a trophy was earned.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/object.h"
#include "eng/ui.h"

class LoadTrophySound : public eng::Script<LoadTrophySound> {
 public:
  void start() override;
  void playTrophySound();

  bool callMethod(std::string_view name) override;

 private:
  eng::Ref<eng::ui::Image> trophy_image;
};
