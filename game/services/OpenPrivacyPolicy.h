#pragma once
// The privacy button: opens the privacy policy page in the browser.
#include <string>
#include <string_view>

#include "eng/behaviour.h"

class OpenPrivacyPolicy : public eng::Script<OpenPrivacyPolicy> {
 public:
  OpenPrivacyPolicy();
  void openPrivacyPolicy();
  bool callMethod(std::string_view name) override;

  std::string url;  // the privacy page; the game's own page unless the scene sets another
};
