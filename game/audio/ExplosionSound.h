#pragma once
// Sits on explosion objects: each one plays one of the two explosion sounds when it starts.
#include "eng/behaviour.h"

class ExplosionSound : public eng::Script<ExplosionSound> {
 public:
  void start() override;
};
