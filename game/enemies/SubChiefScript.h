#pragma once
// A sub-boss: enters like a boss and fires the same downward shots in the same rhythm, but stands
// still once it fights, leaves the music, the counters and the waves alone, and is worth 30
// points. Its sounds go straight to the main camera's sources and the explosions' own sources,
// past the sound settings.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"

class SubChiefScript : public eng::Script<SubChiefScript> {
 public:
  // Hits left; the template sets the real value.
  int chiefhealth = 0;

  // One flag for every sub-boss: set when a sub-boss starts, raised at any sub-boss's defeat.
  static thread_local bool chiefDestroyed;

  void start() override;
  void onContact(const eng::Contact& contact) override;

  // Entry animation events.
  void StartSound();
  void DeactivateTrail();
  void StartFighting();

  bool callMethod(std::string_view name) override;

  // For the health bar: whether it fights now (its entry over, not yet defeated), and the hits
  // it had when the fight began.
  bool fighting() const { return fightStarted_ && !defeated; }
  int healthAtFight() const { return healthAtFight_; }

 private:
  void InstanciarPoder();
  eng::Vec3 My3DPosition() const;
  void InstExplosion(float vx, float vy, float vz, bool lastExplosion);
  void SetNormalMat();
  eng::Routine ShootEnemyProyectile();
  eng::Routine InstVariasExplosiones();
  void takeCameraSources();
  void playCameraSource(size_t index);

  std::shared_ptr<eng::Prefab> enemyProyectile;
  eng::Ref<eng::SpriteRenderer> sr;
  bool powerReleased = false;
  eng::MaterialPtr whiteMaterial;
  eng::MaterialPtr defMaterial;
  eng::Ref<eng::Rigidbody2D> rbChief;
  eng::Ref<eng::BoxCollider2D> boxChief;
  std::shared_ptr<eng::Prefab> objExplosion;
  std::vector<eng::Ref<eng::AudioSource>> audios;  // the main camera's, in their order
  bool audiosTaken = false;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::TrailRenderer> trailRenderer;
  std::array<std::string, 3> Poderes{"power1_pref", "power2_pref", "power3_pref"};
  eng::SpritePtr currentChiefProyectile;
  // Defeated once: later hits on the falling sub-boss pay nothing and start no second chain.
  bool defeated = false;
  bool fightStarted_ = false;
  int healthAtFight_ = 0;
};
