#pragma once
// The player's plane: set up from the menu choices, steered sideways by the joystick or the arrow
// keys, firing at the cadence of its projectile type, hit by enemies and their bullets, changed for
// 20 s by power-ups, and the owner of the score routine that pays out boss rewards.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/ui.h"

class PlayerScript : public eng::Script<PlayerScript> {
 public:
  // Hits the plane can still absorb; a hit at 0 or less ends the run.
  int playerHealth = 3;
  // The score panel shown at the end of the run.
  eng::Ref<eng::GameObject> panelScore;
  // Bullet sprite of each projectile type 0 to 4.
  std::vector<eng::SpritePtr> sprites = std::vector<eng::SpritePtr>(5);
  // Shown while the shield power-up lasts.
  eng::Ref<eng::GameObject> defShield;
  // The speed the next bullet gets.
  float BulletSpeed = 0;

  void start() override;
  void fixedUpdate() override;
  void onContact(const eng::Contact& contact) override;

  void ReceiveDamage();
  void gameOverScreen();
  void ResetShooting();
  void ResetDefense();
  void ResetProjectile();
  void setNormalMat();
  void playPowerSound();

  // Adds lim points one every 0.2 s. Bosses start it on the plane so that the payout outlives
  // them.
  eng::Routine RoutineAumentar(int lim);
  void AumentarPuntaje(int lim);

  // The firing routine: one bullet per interval while the fire flag is up.
  eng::Routine ShootProy();
  void ShootProyectile();
  eng::MaterialPtr invokeMaterial();

  bool callMethod(std::string_view name) override;
  std::optional<eng::Routine> routineNamed(std::string_view name) override;

 private:
  void MovePlane();
  void applyPower(const eng::GameObject& pickup);
  void playHitMoment(bool lastHit);

  eng::Ref<eng::ui::Joystick> joystick;
  float flySpeed = 4.3f;             // sideways, world units per second
  float shootTime = 0;               // seconds between shots
  std::shared_ptr<eng::Prefab> obj;  // the bullet template fired now
  int proyi = 0;
  bool IsBigProjectilePower = false;
  bool HasMultipleProPower = false;
  eng::MaterialPtr whiteMaterial;
  eng::MaterialPtr defMaterial;
  eng::Ref<eng::SpriteRenderer> sr;
  float defaultBSpeed = 0;
  float defaultBTime = 0;
  std::array<std::string, 5> materialNames{"yellowMaterial", "blueMaterial", "greenMaterial",
                                           "redMaterial", "violetMaterial"};
};
