#pragma once
// The share-app button: once the frame is drawn, hands the subject and the store link to the share
// sheet, with no picture.
#include <optional>
#include <string>
#include <string_view>

#include "eng/behaviour.h"
#include "eng/routine.h"

class ShareAppButton : public eng::Script<ShareAppButton> {
 public:
  ShareAppButton();
  void ShareAppFunction();

  bool callMethod(std::string_view name) override;
  std::optional<eng::Routine> routineNamed(std::string_view name) override;

 private:
  eng::Routine ShareApp();
  std::string generallink;
};
