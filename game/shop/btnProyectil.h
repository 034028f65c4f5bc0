#pragma once
// An arrow of the projectile shop: each click counts a step of orientacion (-1 on the
// back arrow, +1 on the forward arrow) and leaves the refresh to the shop's next physics step.
#include <cstdint>
#include <string_view>

#include "eng/behaviour.h"

class btnProyectil : public eng::Script<btnProyectil> {
 public:
  int32_t orientacion = 0;

  void DeterminarOrientacion();

  bool callMethod(std::string_view name) override;
};
