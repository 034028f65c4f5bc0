#pragma once
// Moves a bullet straight up (the player's) or down (bosses') and removes it past its screen
// limit or half a second after it first touches something.
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/physics.h"

class BulletScript : public eng::Script<BulletScript> {
 public:
  // World units per second; positive flies up.
  float bulletSpeed = 5;
  // 0 for the player's bullets, anything else for bullets that fly down.
  int bulletType = 0;

  void start() override;
  void fixedUpdate() override;
  void onContact(const eng::Contact& contact) override;

  void borrarProyectil();

 private:
  eng::Ref<eng::Rigidbody2D> proyectile;
  eng::Vec2 screenBounds{};  // top-right corner of the screen, world units
};
