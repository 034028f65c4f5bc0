/*
 * Runs a boss fight from the fly-in to the return of normal play. start() prepares assets, hides
 * the score counters and switches the music; StartFighting, called by name, then enables
 * collisions, movement and the two looping routines. Hits arrive in onContact, and the one that
 * uses up the health starts InstVariasExplosiones, which ends by handing the battle back to the
 * camera's spawner and destroying the boss. The static chiefDestroyed flag stops the movement and
 * ends the shooting loop.
 */
#include "game/enemies/ChiefScript.h"

#include "game/enemies/ChiefDrops.h"

#include <exception>
#include <stdexcept>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"
#include "game/battle/BulletScript.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/battle/ScreenBounds.h"
#include "game/progress/KeepScore.h"

// One value per thread, shared by all bosses on it, so it outlives each of them. start() clears
// it; otherwise a boss following a defeated one would neither move nor shoot.
thread_local bool ChiefScript::chiefDestroyed = false;

namespace {

// Looked up anew at each use; null when there is no main camera or it carries no spawner, so
// callers must check.
CreateEnemies* mainSpawner() {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->gameObject().getComponent<CreateEnemies>() : nullptr;
}

}  // namespace

void ChiefScript::start() {
  enemyProyectile = eng::Resources::load<eng::Prefab>("EnemyProyectile");
  if (CreateEnemies* spawner = mainSpawner();
      spawner && !spawner->possibleEnemyProyectile.empty()) {
    // When this stays unset, shots keep the sprite of their own template.
    currentChiefProyectile = spawner->possibleEnemyProyectile[0];
  } else {
    eng::logError("ChiefScript: no projectile sprite on the main camera's spawner");
  }

  sr = getComponent<eng::SpriteRenderer>();
  rbChief = getComponent<eng::Rigidbody2D>();
  boxChief = getComponent<eng::BoxCollider2D>();
  animator = getComponent<eng::Animator>();
  trailRenderer = getComponent<eng::TrailRenderer>();
  // Nothing can hit the boss while it flies in.
  if (boxChief) boxChief->setEnabled(false);

  objExplosion = eng::Resources::load<eng::Prefab>("Explosion2");
  // Saved before any hit can swap the material, so SetNormalMat has the real one to restore.
  defMaterial = sr->material();
  whiteMaterial = eng::Resources::load<eng::Material>("WhiteMaterial");
  objectWidth = sr->bounds().extents.x;
  if (eng::Camera* cam = eng::Camera::main()) {
    screenBounds = ScreenBounds::topRight(*cam, cam->transform().position().z);
  } else {
    eng::logError("ChiefScript: there is no main camera to measure the screen with");
  }
  target = eng::findWithTag("Player");

  GameSound::StopSpecificSound(GameSound::MAIN_GAME_BACKGROUND_MC);
  GameSound::PlaySpecificSound(GameSound::CHIEF_BACKGROUND_MC);

  txtStars = eng::find("txtScore");
  txtStarScore = eng::find("txtStarScore");
  imgStars = eng::find("imgStars");
  chiefDestroyed = false;
  FadeOutScores();
}

void ChiefScript::StartSound() {
  GameSound::PlaySpecificSound(GameSound::CHIEF_FLYING);
}

void ChiefScript::DeactivateTrail() {
  if (trailRenderer) trailRenderer->setEnabled(false);
}

// The animator goes off before `fight` lets MovePlane act, so the two don't both set the position.
// The collider comes on only now, which makes this the first moment the boss can be hurt.
void ChiefScript::StartFighting() {
  healthAtFight_ = chiefhealth;
  // From here on MovePlane places the boss, not the animation.
  if (animator) animator->setEnabled(false);
  fight = true;
  if (boxChief) boxChief->setEnabled(true);
  startRoutine(ShootEnemyProyectile());
  startRoutine(EnemyIntegrity());
}

void ChiefScript::fixedUpdate() {
  MovePlane();
}

void ChiefScript::MovePlane() {
  if (chiefDestroyed || !fight) return;
  const eng::Vec3 at = transform().position();
  eng::Vec2 p{at.x, at.y};
  // Without a plane to chase the boss holds its column.
  const eng::Vec2 follow{target ? target->transform().position().x : p.x, p.y};
  const eng::Vec2 centre{0, p.y};
  // The boss's centre may go this far from x = 0 with its sprite still fully on screen: a screen
  // edge at 5 and a half-width of 1 give 4.
  const float band = screenBounds.x - objectWidth;
  const float step = eng::Time::fixedDeltaTime();
  if (p.x > band || p.x < -band) {
    // Partly off screen the boss closes in per step, not per second, and the drift waits.
    p = eng::moveTowards(p, follow, speed);
  } else if (isIntegrityRunning) {
    p = eng::moveTowards(p, centre, 3 * step);
    // The exact comparison works because moveTowards ends on its target instead of stepping past
    // it. Chasing the plane then resumes until EnemyIntegrity raises the flag again.
    if (p.x == 0) isIntegrityRunning = false;
  } else {
    p = eng::moveTowards(p, follow, speed * step);
  }
  transform().setPosition({p.x, p.y, 0});
}

// Sends the boss back towards the middle every 4 to 9 seconds, the upper bound being exclusive. It
// only raises the flag; MovePlane does the moving and clears it.
eng::Routine ChiefScript::EnemyIntegrity() {
  for (;;) {
    const int seconds = eng::Random::range(4, 10);
    isIntegrityRunning = true;
    co_await eng::WaitSeconds{float(seconds)};
  }
}

eng::Routine ChiefScript::ShootEnemyProyectile() {
  static constexpr float kWaits[] = {1.0f, 3.0f, 4.0f, 0.2f};
  // The flag is read before each wait only: a wait under way at the defeat still ends in a shot.
  while (!chiefDestroyed) {
    // The four waits are equally likely, which averages (1 + 3 + 4 + 0.2) / 4 = 2.05 s between
    // shots.
    co_await eng::WaitSeconds{kWaits[eng::Random::range(0, 4)]};
    eng::GameObject* copy = nullptr;
    // A failure costs only this one shot: it is logged and the loop goes on to the next wait.
    try {
      if (!enemyProyectile) throw std::runtime_error("No projectile template \"EnemyProyectile\"");
      copy = eng::instantiate(*enemyProyectile);
      auto* bullet = copy->getComponent<BulletScript>();
      if (!bullet) throw std::runtime_error("The projectile template has no BulletScript");
      // Each level adds half a unit of speed; level 2 gives -4.
      bullet->bulletSpeed = -3.0f - 0.5f * float(CreateEnemies::level);
      if (currentChiefProyectile) {
        auto* bulletSr = copy->getComponent<eng::SpriteRenderer>();
        if (!bulletSr) throw std::runtime_error("The projectile template has no SpriteRenderer");
        bulletSr->setSprite(currentChiefProyectile);
      }
      const eng::Vec3 p = transform().position();
      copy->transform().setPosition({p.x, p.y - 1.0f, p.z});
    } catch (const std::exception&) {
      // A half-made shot would hang where the template stands.
      if (copy) eng::destroy(copy);
      eng::logError("Error al instanciar proyectil");
    }
  }
}

void ChiefScript::onContact(const eng::Contact& contact) {
  if (!contact.other->compareTag("Proyectile")) return;
  sr->setMaterial(whiteMaterial);
  // Later hits still flash the sprite, but the reward and the explosions happen once. This flag
  // belongs to the one boss, unlike chiefDestroyed.
  if (!defeated) {
    chiefhealth -= 1;
    if (chiefhealth > 0) {
      GameSound::PlaySpecificSound(GameSound::GAMEOBJECT_DAMAGE);
    } else {
      defeated = true;
      chief::payReward(10);
      chiefDestroyed = true;
      try {
        startRoutine(InstVariasExplosiones());
      } catch (const std::exception&) {
        eng::log("Error al instanciar explosion");
      }
    }
  }
  // The text must match an entry in callMethod, which turns it into the method call.
  invoke("SetNormalMat", 0.1f);
}

// Small explosions burst at 0, 0.4, 0.8, 1.2 and 1.6 s, the large one at 2.0 s. Normal play
// resumes at that point, while the falling boss stays for another 1.5 s.
eng::Routine ChiefScript::InstVariasExplosiones() {
  if (!powerReleased) {
    InstanciarPoder();
    powerReleased = true;
  }
  // Its support gone, the boss falls and may turn.
  if (rbChief) {
    rbChief->setConstraints(eng::RigidbodyConstraints::None);
    rbChief->setGravityScale(0.7f);
  }
  for (int i = 0; i < 5; ++i) {
    InstExplosion({0.4f, 0.4f, 0.4f});
    co_await eng::WaitSeconds{0.4f};
  }
  InstExplosion({0.9f, 0.9f, 0.9f});
  SetNormality();
  eng::destroy(&gameObject(), 1.5f);
}

// Errors end here on purpose of the sequence: an exception escaping into InstVariasExplosiones
// would stop it before SetNormality gives the battle back.
void ChiefScript::InstExplosion(eng::Vec3 scale) {
  try {
    if (!objExplosion) throw std::runtime_error("No explosion template \"Explosion2\"");
    eng::GameObject* copy = eng::instantiate(*objExplosion);
    copy->transform().setLocalScale(scale);
    // Position and bounds are read at each burst, so the explosions follow the boss as it falls
    // and turns.
    copy->transform().setPosition(
        chief::explosionSpot(transform().position(), sr->bounds().extents));
    eng::destroy(copy, 2.0f);
  } catch (const std::exception&) {
    eng::log("Error al instanciar explosion");
  }
}

void ChiefScript::InstanciarPoder() {
  chief::dropPowerUp(Poderes, My3DPosition());
}

eng::Vec3 ChiefScript::My3DPosition() const {
  return transform().position();
}

void ChiefScript::FadeOutScores() {
  for (auto* counter : {&txtStars, &txtStarScore, &imgStars})
    if (*counter) (*counter)->setActive(false);
}

void ChiefScript::SetNormality() {
  for (auto* counter : {&txtStars, &txtStarScore, &imgStars})
    if (*counter) (*counter)->setActive(true);
  // The spawner's shared state has to be set before createEnemy starts below. The index is drawn
  // from 0 to 9.
  CreateEnemies::indexEnemy = eng::Random::range(0, 10);
  CreateEnemies::create = true;
  CreateEnemies* spawner = mainSpawner();
  // The launch routine runs on the spawner, so it outlives this boss.
  if (spawner) {
    spawner->startRoutine(spawner->createEnemy());
  } else {
    eng::logError("ChiefScript: no CreateEnemies on the main camera to hand the battle back to");
  }
  GameSound::StopSpecificSound(GameSound::CHIEF_BACKGROUND_MC);
  GameSound::PlaySpecificSound(GameSound::MAIN_GAME_BACKGROUND_MC);
  // The banner comes last and its exceptions are caught, so a failure here cannot hold up the
  // enemies, the music or the boss's removal.
  if (spawner) {
    try {
      spawner->ShowLevelPanel();
    } catch (const std::exception& e) {
      eng::logError(std::string("ChiefScript: no level banner to show: ") + e.what());
    }
  }
}

void ChiefScript::SetNormalMat() {
  sr->setMaterial(defMaterial);
}

// Maps the names used by invoke and other by-name callers to methods. Renaming a method means
// keeping its text here in step with those callers.
bool ChiefScript::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"StartSound", &ChiefScript::StartSound},
                         {"DeactivateTrail", &ChiefScript::DeactivateTrail},
                         {"StartFighting", &ChiefScript::StartFighting},
                         {"SetNormalMat", &ChiefScript::SetNormalMat}});
}
