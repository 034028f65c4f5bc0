/*
 * Turns the arrow presses counted since the last physics step into one new plane index. The flag
 * gates the work, so a step without a press costs nothing and redraws nothing.
 */
#include "game/shop/SpriteChangerPlane.h"

#include "eng/engine.h"
#include "eng/log.h"

thread_local int SpriteChangerPlane::planeIndice = 0;
thread_local bool SpriteChangerPlane::BtnPlaneModelButtonPressed = false;
thread_local int SpriteChangerPlane::stepsPressed = 0;

void SpriteChangerPlane::start() {
  planeIndice = 0;
  browsing.link(gameObject(), eng::find("btnPlaneAnterior"), eng::find("btnPlaneAdelante"),
                eng::find("txtPlaneModel"));
}

void SpriteChangerPlane::fixedUpdate() {
  if (!BtnPlaneModelButtonPressed) return;
  int i = shop::Browsing::takeSteps(planeIndice, stepsPressed, BtnPlaneModelButtonPressed);
  ChangeIndexes(i);
  // Stored only after ChangeIndexes, which may have clamped i through the reference; storing it
  // earlier could leave planeIndice outside the list.
  planeIndice = i;
  eng::log("Presed: true");
}

void SpriteChangerPlane::onDisable() {
  shop::Browsing::dropSteps(stepsPressed, BtnPlaneModelButtonPressed);
}

void SpriteChangerPlane::ChangeIndexes(int& i) {
  browsing.refresh(i, planeModel, Planes);
}
