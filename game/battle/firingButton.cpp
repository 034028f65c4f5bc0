#include "game/battle/firingButton.h"

#include "eng/engine.h"

thread_local bool firingButton::shouldFire = false;
thread_local bool firingButton::joystickPress = false;

// The flags are class-wide and outlive the scene: a finger still on the control when a battle
// ends (tapping "Play again" with another) must not leave the next plane firing by itself.
void firingButton::start() {
  shouldFire = false;
  joystickPress = false;
  gajoystick = eng::find("fixedJoystick");
  if (gajoystick) {
    imgjoystick = gajoystick->getComponent<eng::ui::Image>();
    copyjoycolor = imgjoystick;
  }
  gahandle = eng::find("Handle");
  if (gahandle) imghandler = gahandle->getComponent<eng::ui::Image>();
}

void firingButton::onDisable() {
  shouldFire = false;
  joystickPress = false;
}

void firingButton::onPointerDown(const eng::PointerEvent&) {
  shouldFire = true;
  joystickPress = true;
}

void firingButton::onPointerUp(const eng::PointerEvent&) {
  shouldFire = false;
  joystickPress = false;
}

void firingButton::fadeIn() {
  if (!gajoystick) return;
  eng::Color base = copyjoycolor->color();
  eng::Color faded{base.r, base.g, base.b, 0.4f};
  imgjoystick->setColor(faded);
  imghandler->setColor(faded);
}

bool firingButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"fadeIn", &firingButton::fadeIn}});
}
