#pragma once
// Quits the application. Where the program cannot end itself (a browser page), the entry point
// turns the quit into a closing screen. Never throws: a failure is an error line and the game goes
// on.
#include <string_view>

#include "eng/behaviour.h"

class ExitApp : public eng::Script<ExitApp> {
 public:
  void salir();
  bool callMethod(std::string_view name) override;
};
