#include "common/LayoutCheckRunner.h"

#include <cstdio>
#include <iostream>

#include "common/GameApp.h"
#include "common/ScratchDataFolder.h"
#include "eng/log.h"
#include "game/content/LayoutCheck.h"

namespace app {

int runLayoutCheck(bool verbose) {
  // The check plays with saves and preferences of its own, so the player's are never touched.
  ScratchDataFolder scratch;
  if (!scratch.made()) {
    std::fprintf(stderr, "vantorel: cannot make a folder for the layout check: %s\n",
                 scratch.error().c_str());
    return 2;
  }
  eng::setLogToStderr(false);
  GameAppOptions o;
  o.headless = true;
  o.seed = 1;
  GameApp game(o);
  const int problems = content::checkGameLayout(game.engine(), std::cout, verbose ? &std::cerr : nullptr);
  return problems == 0 ? 0 : 1;
}

}  // namespace app
