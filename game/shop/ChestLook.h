#pragma once
// The chest's picture: a closed chest while it is ready, a dimmed one under a padlock while it is
// locked, and a short opening (the lid up, a little jump) each time an opening gave its reward.
// It only watches the chest button, so the chest's own rules stay in ChestClass.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/routine.h"
#include "eng/ui.h"

class ChestLook : public eng::Script<ChestLook> {
 public:
  eng::SpritePtr closedSprite;
  eng::SpritePtr openSprite;
  // Shown over the chest while it is locked (scene).
  eng::Ref<eng::GameObject> lockBadge;

  static constexpr float kOpeningSeconds = 0.9f;

  void start() override;
  void update() override;
  // Bound to the chest button's click after ChestClick: plays the opening when the click locked
  // the chest (the reward was given); a chest still ready after the click stays as it is.
  void PlayOpening();
  bool opening() const { return opening_; }

  bool callMethod(std::string_view name) override;

 private:
  eng::Routine openRoutine();
  void showState();

  eng::Ref<eng::ui::Button> button;
  eng::Ref<eng::ui::Image> image;
  bool opening_ = false;
};
