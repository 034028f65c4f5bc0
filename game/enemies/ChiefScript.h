#pragma once
// The boss a level milestone summons. It flies in under its entry animation while the boss music
// plays and the counters are hidden; then it follows the player's plane sideways, drifts back to
// the middle every few seconds and fires straight down at random intervals. Its defeat pays 10
// points, drops one power-up and sets off a chain of explosions, at whose end the battle goes back
// to the regular waves.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "eng/animation.h"
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"

class ChiefScript : public eng::Script<ChiefScript> {
 public:
  // Hits left; the template sets the real value.
  int chiefhealth = 0;
  // Sideways following speed, world units per second.
  float speed = 1.5f;

  // One flag for every boss: set when a boss starts, raised at its defeat.
  static thread_local bool chiefDestroyed;

  void start() override;
  void fixedUpdate() override;
  void onContact(const eng::Contact& contact) override;

  // Entry animation events.
  void StartSound();
  void DeactivateTrail();
  void StartFighting();

  bool callMethod(std::string_view name) override;

  // For the health bar: whether it fights now (its entry over, not yet defeated), and the hits
  // it had when the fight began.
  bool fighting() const { return fight && !defeated; }
  int healthAtFight() const { return healthAtFight_; }

 private:
  void FadeOutScores();
  void SetNormality();
  void MovePlane();
  void InstanciarPoder();
  eng::Vec3 My3DPosition() const;
  void InstExplosion(eng::Vec3 scale);
  void SetNormalMat();
  eng::Routine ShootEnemyProyectile();
  eng::Routine EnemyIntegrity();
  eng::Routine InstVariasExplosiones();

  std::shared_ptr<eng::Prefab> enemyProyectile;
  eng::Ref<eng::GameObject> target;  // the player's plane; its x is followed
  eng::Ref<eng::SpriteRenderer> sr;
  float objectWidth = 0;  // half the sprite's width
  bool powerReleased = false;
  eng::Vec2 screenBounds{};  // top-right corner of the screen, world units
  eng::MaterialPtr whiteMaterial;
  eng::MaterialPtr defMaterial;
  eng::Ref<eng::Rigidbody2D> rbChief;
  eng::Ref<eng::BoxCollider2D> boxChief;
  std::shared_ptr<eng::Prefab> objExplosion;
  bool isIntegrityRunning = false;  // drifting back to the middle
  eng::Ref<eng::Animator> animator;
  bool fight = false;
  eng::Ref<eng::TrailRenderer> trailRenderer;
  eng::Ref<eng::GameObject> txtStars;
  eng::Ref<eng::GameObject> txtStarScore;
  eng::Ref<eng::GameObject> imgStars;
  std::array<std::string, 3> Poderes{"power1_pref", "power2_pref", "power3_pref"};
  eng::SpritePtr currentChiefProyectile;
  // A boss is defeated once: hits on a falling boss pay nothing and start no second chain, so
  // the battle is handed back exactly once.
  bool defeated = false;
  int healthAtFight_ = 0;
};
