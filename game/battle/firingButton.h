#pragma once
// The on-screen control the player holds during a battle: while it is held the plane follows the
// joystick and fires at its cadence.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/ui.h"

class firingButton : public eng::Script<firingButton> {
 public:
  // The player's weapon fires. The plane also raises it from the arrow keys.
  static thread_local bool shouldFire;
  // The control is held, so the plane follows the joystick.
  static thread_local bool joystickPress;

  // Both clear the flags.
  void start() override;
  void onDisable() override;
  void onPointerDown(const eng::PointerEvent&) override;
  void onPointerUp(const eng::PointerEvent&) override;

  // Fades the joystick's base and handle to the base's colour at alpha 0.4. For animations.
  void fadeIn();

  bool callMethod(std::string_view name) override;

 private:
  eng::Ref<eng::GameObject> gajoystick;
  eng::Ref<eng::GameObject> gahandle;
  eng::Ref<eng::ui::Image> imgjoystick;
  eng::Ref<eng::ui::Image> copyjoycolor;
  eng::Ref<eng::ui::Image> imghandler;
};
