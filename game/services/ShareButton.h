#pragma once
// The share-score button: once the frame is drawn, captures the whole game view (UI included) as a
// 24-bit RGB PNG of the view's pixel size, writes it to "sharedImage.png" in the cache folder
// (replacing the last one) and hands it to the share sheet with the subject and the store link.
#include <optional>
#include <string>
#include <string_view>

#include "eng/behaviour.h"
#include "eng/routine.h"

class ShareButton : public eng::Script<ShareButton> {
 public:
  ShareButton();
  void ShareScore();

  bool callMethod(std::string_view name) override;
  std::optional<eng::Routine> routineNamed(std::string_view name) override;

  // The text both share buttons send: "Play and get higher scores: " + store link + package id.
  static std::string ShareText(const std::string& generallink);

 private:
  eng::Routine TakeScreenShotAndShare();
  std::string generallink;
};
