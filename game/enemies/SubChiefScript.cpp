/*
 * Drives a sub-boss through entry, fight and fall. start() gathers components and resources, and
 * the entry animation's events then call StartSound(), DeactivateTrail() and StartFighting(), the
 * last of which opens the fight by enabling the collider and starting the firing routine.
 * onContact() counts hits down and, on the last one, pays the reward, raises the shared
 * chiefDestroyed flag that stops the firing, and starts the explosion chain. That chain drops the
 * power-up and finally destroys the object.
 */
#include "game/enemies/SubChiefScript.h"

#include "game/enemies/ChiefDrops.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "game/battle/BulletScript.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/progress/KeepScore.h"

thread_local bool SubChiefScript::chiefDestroyed = false;

namespace {

// Positions on the main camera: the star sound and the battle music.
constexpr size_t kHitSource = 3;
constexpr size_t kEntrySource = 5;

}  // namespace

void SubChiefScript::start() {
  takeCameraSources();
  enemyProyectile = eng::Resources::load<eng::Prefab>("EnemyProyectile");
  eng::Camera* cam = eng::Camera::main();
  CreateEnemies* spawner = cam ? cam->gameObject().getComponent<CreateEnemies>() : nullptr;
  // A negative level turns into a huge size_t, so the bounds test below rejects it too. Without a
  // match the shots keep the template's own sprite.
  const size_t entry = size_t(CreateEnemies::level);
  if (spawner && entry < spawner->possibleEnemyProyectile.size()) {
    currentChiefProyectile = spawner->possibleEnemyProyectile[entry];
  } else {
    eng::logError("SubChiefScript: no projectile sprite for level " +
                  std::to_string(CreateEnemies::level) + " on the main camera's spawner");
  }

  sr = getComponent<eng::SpriteRenderer>();
  rbChief = getComponent<eng::Rigidbody2D>();
  boxChief = getComponent<eng::BoxCollider2D>();
  animator = getComponent<eng::Animator>();
  trailRenderer = getComponent<eng::TrailRenderer>();
  // Off during the entry; StartFighting() switches it back on, so hits count only from then.
  if (boxChief) boxChief->setEnabled(false);

  objExplosion = eng::Resources::load<eng::Prefab>("Explosion2");
  defMaterial = sr->material();
  whiteMaterial = eng::Resources::load<eng::Material>("WhiteMaterial");
  // Lowered here because a flag left raised by an earlier defeat would end this one's firing loop
  // before its first shot.
  chiefDestroyed = false;
}

// Clears first, so a second call rebuilds the list rather than doubling it. With no main camera
// the list stays empty and playCameraSource() logs an error instead of playing.
void SubChiefScript::takeCameraSources() {
  audios.clear();
  if (eng::Camera* cam = eng::Camera::main())
    for (eng::AudioSource* s : cam->gameObject().getComponents<eng::AudioSource>())
      audios.emplace_back(s);
  audiosTaken = true;
}

void SubChiefScript::playCameraSource(size_t index) {
  // Straight on the source: the music and sound switches do not apply here.
  if (index < audios.size() && audios[index]) {
    audios[index]->play();
  } else {
    eng::logError("SubChiefScript: the main camera has no audio source " + std::to_string(index));
  }
}

void SubChiefScript::StartSound() {
  // Lets the entry sound play even if the event arrives before start() has filled the list.
  if (!audiosTaken) takeCameraSources();
  playCameraSource(kEntrySource);
}

void SubChiefScript::DeactivateTrail() {
  if (trailRenderer) trailRenderer->setEnabled(false);
}

void SubChiefScript::StartFighting() {
  fightStarted_ = true;
  healthAtFight_ = chiefhealth;
  if (animator) animator->setEnabled(false);
  if (boxChief) boxChief->setEnabled(true);
  startRoutine(ShootEnemyProyectile());
}

eng::Routine SubChiefScript::ShootEnemyProyectile() {
  static constexpr float kWaits[] = {1.0f, 3.0f, 4.0f, 0.2f};
  // Any sub-boss's defeat ends every sub-boss's fire, after the wait under way.
  while (!chiefDestroyed) {
    // The wait comes first, so the earliest shot leaves 0.2 seconds after the fight begins. The
    // flag is not checked again before firing, so one more shot can follow a defeat.
    co_await eng::WaitSeconds{kWaits[eng::Random::range(0, 4)]};
    // Declared outside the try so the handler can remove a bullet that failed halfway; the loop
    // then goes on to its next wait.
    eng::GameObject* copy = nullptr;
    try {
      if (!enemyProyectile) throw std::runtime_error("No projectile template \"EnemyProyectile\"");
      copy = eng::instantiate(*enemyProyectile);
      auto* bullet = copy->getComponent<BulletScript>();
      if (!bullet) throw std::runtime_error("The projectile template has no BulletScript");
      bullet->bulletSpeed = -3.0f;
      if (currentChiefProyectile) {
        auto* bulletSr = copy->getComponent<eng::SpriteRenderer>();
        if (!bulletSr) throw std::runtime_error("The projectile template has no SpriteRenderer");
        bulletSr->setSprite(currentChiefProyectile);
      }
      const eng::Vec3 p = transform().position();
      copy->transform().setPosition({p.x, p.y - 0.9f, p.z});
    } catch (const std::exception&) {
      if (copy) eng::destroy(copy);
      eng::logError("Error al instanciar proyectil");
    }
  }
}

// Each accepted hit costs one health: from 3, the first two play the hit sound and the third pays
// out. A defeated sub-boss still flashes white.
void SubChiefScript::onContact(const eng::Contact& contact) {
  if (!contact.other->compareTag("Proyectile")) return;
  sr->setMaterial(whiteMaterial);
  if (!defeated) {
    chiefhealth -= 1;
    if (chiefhealth > 0) {
      playCameraSource(kHitSource);
    } else {
      defeated = true;
      chief::payReward(30);
      chiefDestroyed = true;
      try {
        startRoutine(InstVariasExplosiones());
      } catch (const std::exception&) {
        eng::log("Error al instanciar explosion");
      }
    }
  }
  invoke("SetNormalMat", 0.1f);
}

// Bursts come at about 0, 0.4 and 0.8 seconds while the body, freed of its constraints, falls
// under gravity. The object goes at about 0.8 + 1.5 = 2.3 seconds.
eng::Routine SubChiefScript::InstVariasExplosiones() {
  if (!powerReleased) {
    InstanciarPoder();
    powerReleased = true;
  }
  if (rbChief) {
    rbChief->setConstraints(eng::RigidbodyConstraints::None);
    rbChief->setGravityScale(0.7f);
  }
  for (int i = 0; i < 2; ++i) {
    InstExplosion(0.4f, 0.4f, 0.4f, false);
    co_await eng::WaitSeconds{0.4f};
  }
  InstExplosion(0.9f, 0.9f, 0.9f, true);
  eng::destroy(&gameObject(), 1.5f);
}

// Failures are logged here and not passed on, so the chain still reaches the step that destroys
// the sub-boss. The sound plays about half the time, as the draw gives 0 or 1 and only 1 plays it.
void SubChiefScript::InstExplosion(float vx, float vy, float vz, bool lastExplosion) {
  try {
    if (!objExplosion) throw std::runtime_error("No explosion template \"Explosion2\"");
    eng::GameObject* copy = eng::instantiate(*objExplosion);
    std::vector<eng::AudioSource*> sources = copy->getComponents<eng::AudioSource>();
    if (eng::Random::range(0, 2) == 1) {
      // Over whatever the source already plays; the large burst has its own sound.
      const size_t which = lastExplosion ? 1 : 0;
      if (which < sources.size()) {
        sources[which]->playOneShot(sources[which]->clip);
      } else {
        eng::logError("SubChiefScript: the explosion has no audio source " + std::to_string(which));
      }
    }
    copy->transform().setLocalScale({vx, vy, vz});
    copy->transform().setPosition(
        chief::explosionSpot(transform().position(), sr->bounds().extents));
    // The burst is an object of its own, so the last one outlives the sub-boss by about half a
    // second (2.0 against 1.5).
    eng::destroy(copy, 2.0f);
  } catch (const std::exception&) {
    eng::log("Error al instanciar explosion");
  }
}

void SubChiefScript::InstanciarPoder() {
  chief::dropPowerUp(Poderes, My3DPosition());
}

eng::Vec3 SubChiefScript::My3DPosition() const {
  return transform().position();
}

void SubChiefScript::SetNormalMat() {
  sr->setMaterial(defMaterial);
}

bool SubChiefScript::callMethod(std::string_view name) {
  // SetNormalMat must stay spelled as in onContact()'s invoke().
  return eng::callNamed(this, name,
                        {{"StartSound", &SubChiefScript::StartSound},
                         {"DeactivateTrail", &SubChiefScript::DeactivateTrail},
                         {"StartFighting", &SubChiefScript::StartFighting},
                         {"SetNormalMat", &SubChiefScript::SetNormalMat}});
}
