/*
 * Holds a bar's fill within 0 to 1; NaN is logged and leaves the old value.
 */
#include <cmath>
#include <string>

#include "eng/game_object.h"
#include "eng/log.h"
#include "eng/ui.h"

namespace eng::ui {

void ProgressBar::setValue(float v) {
  if (std::isnan(v)) {
    logError("ProgressBar: refused a value that is not a number");
    return;
  }
  value_ = clampf(v, 0, 1);
}

}  // namespace eng::ui
