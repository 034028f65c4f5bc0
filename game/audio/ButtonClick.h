#pragma once
// The click of a button, through the catalogue; silent while sound effects are off.
#include <string_view>

#include "eng/behaviour.h"

class ButtonClick : public eng::Script<ButtonClick> {
 public:
  void playButtonSound();
  bool callMethod(std::string_view name) override;
};
