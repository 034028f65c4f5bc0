/*
 * Runs one enemy plane from spawn to removal. start() fixes its sprite, health and column from
 * what CreateEnemies holds at that moment, update() keeps it falling until it is well below the
 * screen, and onContact() sorts hits into damage or an outright crash. Shots and crashes alike end
 * in Explode(), which spawns the explosion and perhaps a power-up, then destroys the object. The
 * drop depends on KeepScore's shared total, so points must be added first.
 */
#include "game/enemies/EnemyScript.h"

#include <exception>
#include <stdexcept>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/battle/ScreenBounds.h"
#include "game/progress/KeepScore.h"

void EnemyScript::start() {
  eng::Camera& cam = ScreenBounds::mainCamera();
  auto* spawner = cam.gameObject().getComponent<CreateEnemies>();
  if (!spawner) throw std::runtime_error("There is no CreateEnemies on the main camera");
  spriteArray = spawner->possibleEnemies;

  sr = getComponent<eng::SpriteRenderer>();
  sr->setSprite(spriteArray.at(size_t(CreateEnemies::indexEnemy)));
  addRim();
  rbEnemy = getComponent<eng::Rigidbody2D>();

  // Level 0 gives one hit; from level 5 on (5 + 1 = 6) the plane is also scaled to 1.5.
  health = CreateEnemies::level + 1;
  if (health >= 6) {
    eng::Vec3 s = transform().localScale();
    transform().setLocalScale({1.5f, 1.5f, s.z});
  }
  whiteMaterial = eng::Resources::load<eng::Material>("WhiteMaterial");
  objExplosion = eng::Resources::load<eng::Prefab>("Explosion2");
  defMaterial = sr->material();

  screenBounds = ScreenBounds::topRight(cam, cam.transform().position().z);
  float e = sr->bounds().extents.x;
  // Keeps the whole sprite on screen: with a half-width of 0.5 and the screen edge at 2.5, x falls
  // between -2 and 2.
  float x = eng::Random::range(e - screenBounds.x, screenBounds.x - e);
  transform().setPosition({x, 5.0f, 0});
}

// Copies the sprite and flips once, so it has to run after start() has set the sprite. The scale
// is relative to the plane: on one scaled to 1.5 the rim comes out at 1.5 * 1.14 = 1.71.
void EnemyScript::addRim() {
  // One material for every enemy of a game; it never changes.
  static thread_local const eng::MaterialPtr rim =
      eng::Material::create("enemyRimMaterial", eng::MaterialKind::Silhouette, rimColour());
  constexpr float kRimScale = 1.14f;
  eng::GameObject& o = gameObject().createChild(kRimName);
  o.transform().setLocalScale({kRimScale, kRimScale, 1});
  auto* r = o.addComponent<eng::SpriteRenderer>(sr->sprite());
  r->setMaterial(rim);
  r->setFlipX(sr->flipX());
  r->setFlipY(sr->flipY());
  r->setSortingOrder(sr->sortingOrder() - 1);
}

void EnemyScript::update() {
  // The frame time is added to the speed, not multiplied with it.
  rbEnemy->setVelocity({0, enemySpeed + eng::Time::deltaTime()});
  // Asked again every frame while it holds; the earliest request is the one that lands.
  if (transform().position().y < -2 * screenBounds.y) eng::destroy(&gameObject(), 1.0f);
}

void EnemyScript::onContact(const eng::Contact& contact) {
  const eng::GameObject& other = *contact.other;
  if (other.name().find("bigProjectile") != std::string::npos) {
    // Kills at any level: TakeProjectileDamage() takes this to -1, which its <= 0 test still
    // counts.
    health = 0;
    TakeProjectileDamage();
  } else if (other.compareTag("Proyectile")) {
    TakeProjectileDamage();
  } else if (other.compareTag("Player")) {
    eng::GameObject* plane = eng::findWithTag("Player");
    auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
    if (!player) throw std::runtime_error("The object tagged \"Player\" has no PlayerScript");
    if (player->defShield->activeSelf()) {
      TakeProjectileDamage();
    } else {
      // A crash adds no point, whereas the shield branch costs the plane one health and can score.
      Explode();
    }
  }
}

void EnemyScript::TakeProjectileDamage() {
  health -= 1;
  sr->setMaterial(whiteMaterial);
  GameSound::PlaySpecificSound(GameSound::GAMEOBJECT_DAMAGE);
  if (health <= 0) {
    // Added before Explode(), whose drop test reads the total: a kill at 9 makes it 10 and drops a
    // power-up.
    KeepScore::addScore(1);
    Explode();
  } else if (health == 1) {
    // Worn down to its last point, the plane is no longer held on its track.
    rbEnemy->setConstraints(eng::RigidbodyConstraints::None);
  }
  // Dropped with the object when the plane has just exploded.
  invoke("setNormalMat", 0.1f);
}

void EnemyScript::Explode() {
  try {
    InstanciarExplo(objExplosion);
  } catch (const std::exception&) {
    eng::log("Error al instanciar explosion");
  }
  // Outside the try, so the plane goes even when the explosion template is missing; that failure
  // also skips the power-up.
  eng::destroy(&gameObject());
}

void EnemyScript::InstanciarExplo(const std::shared_ptr<eng::Prefab>& explosion) {
  if (!explosion) throw std::runtime_error("No explosion template \"Explosion2\"");
  eng::GameObject* copy = eng::instantiate(*explosion);
  copy->transform().setPosition(My3DPosition());
  // Whatever brought the score here counts, boss rewards included.
  if (KeepScore::totalScore != 0 && KeepScore::totalScore % 10 == 0) InstanciarPoder();
  eng::destroy(copy, 3.0f);
}

void EnemyScript::InstanciarPoder() {
  const std::string& name = Poderes[size_t(eng::Random::range(0, int(Poderes.size())))];
  auto power = eng::Resources::load<eng::Prefab>(name);
  if (!power) {
    eng::logError("Error al instanciar el poder");
    return;
  }
  eng::GameObject* copy = eng::instantiate(*power);
  copy->transform().setPosition(My3DPosition());
}

eng::Vec3 EnemyScript::My3DPosition() const {
  return transform().position();
}

void EnemyScript::setNormalMat() {
  sr->setMaterial(defMaterial);
}

bool EnemyScript::callMethod(std::string_view name) {
  // The key must match the string TakeProjectileDamage() hands to invoke().
  return eng::callNamed(this, name, {{"setNormalMat", &EnemyScript::setNormalMat}});
}
