#pragma once
// The player's plane in a battle world: the plane with its shield and score panel, a joystick
// under a canvas that carries the fire control, the bullet templates and their materials, and
// a catalogue so sounds can be checked on the camera's sources.
#include <string>
#include <vector>

#include "eng/time.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/battle/BulletScript.h"
#include "game/battle/PlayerScript.h"
#include "game/battle/firingButton.h"
#include "game/battle_world.h"

namespace battle_test {

struct Shot {
  double time = 0;
  float speed = 0;
  eng::SpritePtr sprite;
  std::string trail;
  std::string name;
  eng::Vec3 position;
};

// Notes every bullet: when it was created and, once it has started, what it was given.
class BulletProbe : public eng::Script<BulletProbe> {
 public:
  static std::vector<Shot>& shots() {
    static std::vector<Shot> s;
    return s;
  }
  void onEnable() override { created_ = eng::Time::time(); }
  void start() override {
    Shot s;
    s.time = created_;
    s.speed = getComponent<BulletScript>()->bulletSpeed;
    s.sprite = getComponent<eng::SpriteRenderer>()->sprite();
    auto* trail = getComponent<eng::TrailRenderer>();
    s.trail = trail->material() ? trail->material()->name() : "";
    s.name = gameObject().name();
    s.position = transform().position();
    shots().push_back(s);
  }

 private:
  double created_ = 0;
};

struct PlaneWorld : World {
  eng::GameObject* plane = nullptr;
  PlayerScript* player = nullptr;
  eng::GameObject* shield = nullptr;
  eng::GameObject* panel = nullptr;
  eng::ui::Joystick* stick = nullptr;
  firingButton* fire = nullptr;
  eng::SpritePtr planeSprite = makeSprite(1, 1);
  eng::SpritePtr bigSprite = makeSprite(0.6f, 0.6f);
  std::vector<eng::SpritePtr> bulletSprites;

  PlaneWorld() {
    BulletProbe::shots().clear();
    for (const char* m : {"almaterial", "yellowMaterial", "blueMaterial", "greenMaterial",
                          "redMaterial", "violetMaterial"})
      addMaterial(m);
    for (int i = 0; i < 5; ++i) bulletSprites.push_back(makeSprite(0.2f, 0.4f));
    addBullet("Proyectile", makeSprite(0.2f, 0.4f));
    addBullet("bigProjectile", bigSprite);
  }

  static void addBullet(const std::string& name, eng::SpritePtr sprite) {
    eng::GameObject& b = addTemplate(name, "Proyectile", 0.2f, 0.4f);
    b.getComponent<eng::SpriteRenderer>()->setSprite(std::move(sprite));
    b.addComponent<eng::TrailRenderer>();
    b.addComponent<BulletScript>();
    b.addComponent<BulletProbe>();
  }

  // Builds the scene and lets the plane start.
  void loadPlane() {
    load([this](eng::Scene& s) {
      addMainCamera(s);
      addSpawner(false);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 1;

      auto& canvas = s.createObject("Canvas");
      canvas.addComponent<eng::ui::Canvas>();
      auto& base = canvas.createChild("fixedJoystick");
      base.addComponent<eng::ui::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {200, 200});
      base.addComponent<eng::ui::Image>()->setColor({0.2f, 0.4f, 0.6f, 1});
      stick = base.addComponent<eng::ui::Joystick>();
      fire = base.addComponent<firingButton>();
      auto& handle = base.createChild("Handle");
      handle.addComponent<eng::ui::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {80, 80});
      handle.addComponent<eng::ui::Image>();

      panel = &s.createObject("panelScore");
      panel->setActive(false);

      plane = &s.createObject("Player");
      plane->setTag("Player");
      plane->transform().setPosition({0, -4, 0});
      plane->addComponent<eng::SpriteRenderer>(planeSprite);
      plane->addComponent<eng::Rigidbody2D>()->setGravityScale(0);
      plane->addComponent<eng::BoxCollider2D>(eng::Vec2{1, 1});
      player = plane->addComponent<PlayerScript>();
      player->sprites = bulletSprites;
      player->panelScore = panel;
      shield = &plane->createChild("shield");
      shield->setActive(false);
      player->defShield = shield;
    });
    engine.frame(0.01);
    stopAll();
  }

  // A loose object touching the plane, as an enemy, a bullet, a star or a pickup would.
  void touchPlane(const std::string& name, const std::string& tag) {
    auto& other = eng::activeScene().createObject(name);
    other.setTag(tag);
    touch(*plane, other);
    eng::destroy(&other);
  }

  // Holds the fire control with the stick at `x` (-1 to 1), as a finger would.
  void holdStick(float x) {
    eng::PointerEvent e{1, {270 + 50 * x, 480}};
    stick->onPointerDown(e);
    fire->onPointerDown(e);
  }
  void releaseStick() {
    eng::PointerEvent e{1, {270, 480}};
    stick->onPointerUp(e);
    fire->onPointerUp(e);
  }

  const std::string& planeMaterial() const {
    return plane->getComponent<eng::SpriteRenderer>()->material()->name();
  }
};

}  // namespace battle_test
