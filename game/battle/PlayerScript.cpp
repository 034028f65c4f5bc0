#include "game/battle/PlayerScript.h"

#include <exception>
#include <stdexcept>

#include "eng/device.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/services.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"
#include "game/battle/BulletScript.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/HitMoment.h"
#include "game/battle/ScreenBounds.h"
#include "game/battle/firingButton.h"
#include "game/progress/KeepScore.h"
#include "game/replay/PlaneControls.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"

namespace {
constexpr float kPowerSeconds = 20;
}

// A failure at any step leaves the rest undone, the firing routine included; the engine logs it.
void PlayerScript::start() {
  joystick = eng::findObjectOfType<eng::ui::Joystick>();
  obj = eng::Resources::load<eng::Prefab>("Proyectile");
  sr = getComponent<eng::SpriteRenderer>();
  whiteMaterial = eng::Resources::load<eng::Material>("almaterial");
  // Kept before any hit swaps in the white material, so setNormalMat can restore it.
  defMaterial = sr->material();

  auto* spawner = ScreenBounds::mainCamera().gameObject().getComponent<CreateEnemies>();
  if (!spawner) throw std::runtime_error("There is no CreateEnemies on the main camera");
  if (const eng::SpritePtr& model =
          spawner->possibleEnemies.at(size_t(SpriteChangerPlane::planeIndice)))
    sr->setSprite(model);

  proyi = SpriteChanger::proyIndice;
  // Each projectile index fires 0.1 s sooner and 2 units faster: index 0 gives 0.8 s and 5.5,
  // index 3 gives 0.5 s and 11.5.
  shootTime = defaultBTime = 0.8f - 0.1f * float(proyi);
  BulletSpeed = defaultBSpeed = 5.5f + 2.0f * float(proyi);
  startRoutine(ShootProy());
}

void PlayerScript::fixedUpdate() {
  MovePlane();
}

void PlayerScript::MovePlane() {
  // Read through PlaneControls, so a recorded battle steers exactly as the plane did.
  const PlaneInput in = PlaneControls::current(joystick.get());
  float speed = 0;
  // The branches are in priority order: right wins over left, both over the on-screen stick, and
  // that over a gamepad.
  if (in.right) {
    speed = flySpeed;
    firingButton::shouldFire = true;
  } else if (in.left) {
    speed = -flySpeed;
    firingButton::shouldFire = true;
  } else if (firingButton::joystickPress) {
    // shouldFire is left as it stands here, unlike in the other branches.
    speed = in.stickValue() * flySpeed;
  } else if (in.pad) {
    // A gamepad's stick or d-pad steers as the on-screen stick's value, and fires as the keys do.
    speed = in.stickValue() * flySpeed;
    firingButton::shouldFire = true;
  } else {
    firingButton::shouldFire = false;
  }
  auto* body = getComponent<eng::Rigidbody2D>();
  if (!body) throw std::runtime_error("The player's plane has no Rigidbody2D");
  body->setVelocity({speed, 0});
}

void PlayerScript::onContact(const eng::Contact& contact) {
  const eng::GameObject& other = *contact.other;
  // Once the run is over the plane still takes hits, each repeating the end, but it catches
  // nothing: a star or a power-up behind the score panel would change figures already shown.
  if (KeepScore::runEnded && !other.compareTag("Enemy") && !other.compareTag("EnemyProyectile"))
    return;
  if (other.compareTag("Star")) {
    GameSound::PlaySpecificSound(GameSound::STAR_COLLECTED);
    eng::log("Star collected");
  } else if (other.compareTag("Enemy") || other.compareTag("EnemyProyectile")) {
    if (defShield && defShield->activeSelf()) return;
    ReceiveDamage();
  } else if (other.compareTag("tagpower")) {
    applyPower(other);
  }
}

void PlayerScript::applyPower(const eng::GameObject& pickup) {
  const std::string& name = pickup.name();
  // A substring match, so a name with extra text around the kind still counts.
  auto is = [&](const char* kind) { return name.find(kind) != std::string::npos; };
  eng::log(name);
  if (is("power1_pref")) {
    eng::log("Power 1 collected");
    // A second pickup while active changes nothing, so the first expiry still ends it.
    if (!HasMultipleProPower) {
      HasMultipleProPower = true;
      // From the defaults, not the current values: with index 0 that is 11 units per second and a
      // shot every 0.4 s.
      BulletSpeed = 2 * defaultBSpeed;
      shootTime = 0.5f * defaultBTime;
      invoke("ResetShooting", kPowerSeconds);
    }
  } else if (is("power2_pref")) {
    eng::log("Power 2 collected");
    try {
      defShield->setActive(true);
      invoke("ResetDefense", kPowerSeconds);
    } catch (const std::exception&) {
      eng::log("Error when invoking shield");
    }
  } else if (is("power3_pref")) {
    eng::log("Power 3 collected");
    IsBigProjectilePower = true;
    // Replaces the speed rather than scaling it: index 0 gives 6, index 3 gives 12.
    BulletSpeed = 6 + 2 * float(proyi);
    obj = eng::Resources::load<eng::Prefab>("bigProjectile");
    invoke("ResetProjectile", kPowerSeconds);
  } else if (is("power4_pref")) {
    eng::log("Power 4 collected");
    playerHealth += 1;
  } else {
    eng::log("Unidentified power");
  }
  playPowerSound();
}

void PlayerScript::ReceiveDamage() {
  sr->setMaterial(whiteMaterial);
  GameSound::PlaySpecificSound(GameSound::GAMEOBJECT_DAMAGE);
  const bool overBefore = KeepScore::runEnded;
  const bool lastHit = playerHealth <= 0;
  if (lastHit) {
    gameOverScreen();
  } else {
    playerHealth -= 1;
  }
  invoke("setNormalMat", 0.1f);
  // Hits behind the score panel are not the player's any more: no flush, jolt or buzz.
  if (!overBefore) playHitMoment(lastHit);
}

// The plane's own flash is over in 0.1 s; the screen around it tells the player more.
void PlayerScript::playHitMoment(bool lastHit) {
  eng::Camera* camera = eng::Camera::main();
  // Without a main camera or a HitMoment on it, the hit just has no screen effect.
  if (auto* moment = camera ? camera->gameObject().getComponent<HitMoment>() : nullptr)
    moment->play(lastHit);
}

// The plane stays and the game runs on: the score panel's behaviours take over from here.
void PlayerScript::gameOverScreen() {
  eng::log("Game over screen");
  eng::Device::vibrate();
  // Before the panel shows: its merge reads the figures the run ends with.
  KeepScore::runEnded = true;
  panelScore->setActive(true);
  // A run just ended: the moment to ask whether reminders may be shown, not the first tap.
  eng::Services::notifications().requestPermission();
}

void PlayerScript::ResetShooting() {
  HasMultipleProPower = false;
  shootTime = defaultBTime;
  BulletSpeed = defaultBSpeed;
}

void PlayerScript::ResetDefense() {
  defShield->setActive(false);
}

void PlayerScript::ResetProjectile() {
  IsBigProjectilePower = false;
  BulletSpeed = defaultBSpeed;
  obj = eng::Resources::load<eng::Prefab>("Proyectile");
}

void PlayerScript::setNormalMat() {
  sr->setMaterial(defMaterial);
}

void PlayerScript::playPowerSound() {
  GameSound::PlaySpecificSound(GameSound::POWER_PICKED_SOUND);
}

eng::Routine PlayerScript::RoutineAumentar(int lim) {
  for (int i = 0; i < lim; ++i) {
    co_await eng::WaitSeconds{0.2f};
    // A payout still counting in when the run ends stops there.
    KeepScore::addScore(1);
  }
}

void PlayerScript::AumentarPuntaje(int lim) {
  startRoutine(RoutineAumentar(lim));
}

eng::Routine PlayerScript::ShootProy() {
  for (;;) {
    // shootTime is read afresh on each pass, so a power's change takes effect from the next wait,
    // not the one already running.
    co_await eng::WaitSeconds{shootTime};
    if (firingButton::shouldFire) ShootProyectile();
  }
}

void PlayerScript::ShootProyectile() {
  GameSound::PlaySpecificSound(GameSound::PLAYER_LASER);
  // Declared outside the try so that the catch can remove a copy made before the failure.
  eng::GameObject* bullet = nullptr;
  try {
    if (!obj) throw std::runtime_error("No bullet template");
    bullet = eng::instantiate(*obj);
    auto* script = bullet->getComponent<BulletScript>();
    if (!script) throw std::runtime_error("The bullet template has no BulletScript");
    script->bulletSpeed = BulletSpeed;
    eng::MaterialPtr material = invokeMaterial();
    if (IsBigProjectilePower) {
      // The big bullet keeps its own sprite and always trails yellow.
      material = eng::Resources::load<eng::Material>("yellowMaterial");
    } else {
      auto* bulletSr = bullet->getComponent<eng::SpriteRenderer>();
      if (!bulletSr) throw std::runtime_error("The bullet template has no SpriteRenderer");
      // Throws when proyi has no sprite, and the catch then removes the bullet.
      bulletSr->setSprite(sprites.at(size_t(proyi)));
    }
    auto* trail = bullet->getComponent<eng::TrailRenderer>();
    if (!trail) throw std::runtime_error("The bullet template has no TrailRenderer");
    trail->setMaterial(material);
    eng::Vec3 p = transform().position();
    bullet->transform().setPosition({p.x, p.y + 0.9f, p.z});
  } catch (const std::exception&) {
    // A bullet dressed only in part would still fly and hit: the lost shot leaves nothing.
    if (bullet) eng::destroy(bullet);
    eng::logError("Error al instanciar proyectil");
  }
}

// Catches its own failure and returns null, so ShootProyectile carries on with a null material
// instead of dropping the shot.
eng::MaterialPtr PlayerScript::invokeMaterial() {
  try {
    return eng::Resources::load<eng::Material>(materialNames.at(size_t(proyi)));
  } catch (const std::exception&) {
    eng::logError("Material no invocable");
    return nullptr;
  }
}

bool PlayerScript::callMethod(std::string_view name) {
  // The strings given to invoke above must match these names exactly; renaming one means changing
  // both.
  return eng::callNamed(this, name,
                        {{"setNormalMat", &PlayerScript::setNormalMat},
                         {"ResetShooting", &PlayerScript::ResetShooting},
                         {"ResetDefense", &PlayerScript::ResetDefense},
                         {"ResetProjectile", &PlayerScript::ResetProjectile},
                         {"playPowerSound", &PlayerScript::playPowerSound}});
}

std::optional<eng::Routine> PlayerScript::routineNamed(std::string_view name) {
  return eng::routineNamedIn(this, name, {{"ShootProy", &PlayerScript::ShootProy}});
}
