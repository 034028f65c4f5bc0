/*
 * Draws one index and uses it for both lists, so caption and picture belong together. A missing
 * caption object or an index past a list's end is logged; a missing image or text component just
 * leaves the guide as it was.
 */
#include "game/scenes/ProgressGuideClass.h"

#include <exception>
#include <stdexcept>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/ui.h"

void ProgressGuideClass::start() {
  try {
    auto* image = gameObject().getComponent<eng::ui::Image>();
    eng::GameObject* caption = eng::find("txtGuide");
    if (!caption) throw std::runtime_error("no object named txtGuide");
    auto* label = caption->getComponent<eng::ui::Text>();
    const int i = eng::Random::range(0, int(guideText.size()));
    if (image && label) {
      label->setText(guideText.at(size_t(i)));
      image->setSprite(guideImage.at(size_t(i)));
    }
  } catch (const std::exception&) {
    // What was set stays: possibly the new caption with the old picture.
    eng::log("Error while loading guide");
  }
}
