#pragma once
// A button that loads a scene by number at once.
#include <string_view>

#include "eng/behaviour.h"

class LoadScene : public eng::Script<LoadScene> {
 public:
  int indice = 0;

  // A refused request is an error line; the current scene stays.
  void cargarEscena();
  bool callMethod(std::string_view name) override;
};
