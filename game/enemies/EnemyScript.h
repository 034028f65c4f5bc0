#pragma once
// A regular enemy plane. It takes its look, health and size from the current level when it
// starts, appears in a random column at the top and flies straight down; the player's bullets
// wear it down, and its last hit scores a point, explodes it and, on every tenth point, drops a
// power-up.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"

class EnemyScript : public eng::Script<EnemyScript> {
 public:
  // Replaced at start by the spawner's plane sprites.
  std::vector<eng::SpritePtr> spriteArray = std::vector<eng::SpritePtr>(10);
  // Vertical, world units per second; the spawner sets it right after creating the copy.
  float enemySpeed = -2.0f;

  void start() override;
  void update() override;
  void onContact(const eng::Contact& contact) override;

  bool callMethod(std::string_view name) override;

  // The enemy's own mark: they wear the player's models, so each carries a rim in this colour,
  // the picture's silhouette drawn a little larger just under it, that the player's plane never
  // has. The child that draws it.
  static constexpr const char* kRimName = "enemyRim";
  static eng::Color rimColour() { return eng::Color::rgb8(0xff2a1e, 0.9f); }

 private:
  void addRim();
  void TakeProjectileDamage();
  void Explode();
  void InstanciarExplo(const std::shared_ptr<eng::Prefab>& explosion);
  void InstanciarPoder();
  eng::Vec3 My3DPosition() const;
  void setNormalMat();

  int health = 3;
  eng::Ref<eng::SpriteRenderer> sr;
  eng::MaterialPtr whiteMaterial;
  eng::MaterialPtr defMaterial;
  std::shared_ptr<eng::Prefab> objExplosion;
  eng::Ref<eng::Rigidbody2D> rbEnemy;
  eng::Vec2 screenBounds{};  // top-right corner of the screen, world units
  std::array<std::string, 4> Poderes{"power1_pref", "power2_pref", "power3_pref", "power4_pref"};
};
