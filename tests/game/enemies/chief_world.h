#pragma once
// A battle world for bosses and sub-bosses: Box2D, so bullets meet colliders for real (contacts
// may still be dispatched by hand), animators, a main camera with the ten catalogue sources and a
// spawner that launches nothing until a boss hands the battle back, the player's plane, the three
// counters, the level banner, and the templates a boss loads. Every shot and explosion copy
// carries a probe that notes when it was made and how it was set up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/battle/BulletScript.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/battle_world.h"
#include "game/enemies/ChiefScript.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/SubChiefScript.h"
#include "game/progress/KeepScore.h"

namespace chief_test {

constexpr double kStep = 0.02;  // one physics step per frame
constexpr float kEntrySeconds = 1.0f;
constexpr float kPost = 3.0f;  // height at which the test entries leave their chiefs

// Battle sources by catalogue position.
constexpr int kBossMusic = 0, kDamage = 2, kStar = 3, kChiefFlying = 4, kBattleMusic = 5;

struct Made {
  double time = 0;
  std::string name;
  eng::Vec3 position;
  eng::Vec3 scale;
  float bulletSpeed = 0;
  eng::SpritePtr sprite;
  eng::Ref<eng::GameObject> object;
};

// Notes each copy of the template it sits on: made when it is enabled, set up by its start.
class Probe : public eng::Script<Probe> {
 public:
  static std::vector<Made>& made() {
    static std::vector<Made> m;
    return m;
  }
  void onEnable() override { created_ = eng::Time::time(); }
  void start() override {
    Made m;
    m.time = created_;
    m.name = gameObject().name();
    m.position = transform().position();
    m.scale = transform().localScale();
    if (auto* b = getComponent<BulletScript>()) m.bulletSpeed = b->bulletSpeed;
    if (auto* sr = getComponent<eng::SpriteRenderer>()) m.sprite = sr->sprite();
    m.object = &gameObject();
    made().push_back(m);
  }

 private:
  double created_ = 0;
};

struct ChiefWorld : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  eng::GameObject* camera = nullptr;
  std::vector<eng::AudioSource*> sources;
  CreateEnemies* spawner = nullptr;
  eng::GameObject* plane = nullptr;
  eng::GameObject* banner = nullptr;
  eng::ui::Text* bannerText = nullptr;
  std::vector<eng::GameObject*> counters;
  std::vector<eng::SpritePtr> shotSprites;
  eng::SpritePtr chiefSprite = battle_test::makeSprite(2, 1.5f);

  ChiefWorld() {
    eng::setLogToStderr(false);
    eng::Resources::clear();
    eng::Screen::setSize(540, 960);
    eng::installPhysics(engine);
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    battle_test::resetSharedState();
    ChiefScript::chiefDestroyed = false;
    SubChiefScript::chiefDestroyed = false;
    Probe::made().clear();
    for (int i = 0; i <= 12; ++i) shotSprites.push_back(battle_test::makeSprite(0.2f, 0.3f));
    addTemplates();
    engine.registerScene(1, "battle", [this](eng::Scene& s) { build(s); });
    engine.loadSceneNow(1);
    engine.frame(kStep);
    stopAll();
  }
  ~ChiefWorld() override { eng::Resources::clear(); }

  void addTemplates() {
    battle_test::addMaterial("WhiteMaterial");
    auto& shot = battle_test::addTemplate("EnemyProyectile", "EnemyProyectile", 0.2f, 0.3f);
    shot.getComponent<eng::BoxCollider2D>()->setTrigger(true);
    auto* b = shot.addComponent<BulletScript>();
    b->bulletType = 1;
    b->bulletSpeed = -3;
    shot.addComponent<Probe>();

    auto& bullet = battle_test::addTemplate("Proyectile", "Proyectile", 0.14f, 0.4f);
    bullet.getComponent<eng::BoxCollider2D>()->setTrigger(true);
    bullet.addComponent<BulletScript>()->bulletSpeed = 10;

    auto& boom = eng::Resources::addPrefab("Explosion2")->root();
    boom.addComponent<eng::SpriteRenderer>(battle_test::makeSprite(1, 1));
    for (const char* c : {"small", "large"}) {
      auto* src = boom.addComponent<eng::AudioSource>();
      src->clip = battle_test::clip(c);
      src->playOnAwake = false;
    }
    boom.addComponent<Probe>();

    for (const char* p : {"power1_pref", "power2_pref", "power3_pref"}) {
      auto& power = eng::Resources::addPrefab(p)->root();
      power.setTag("tagpower");
      power.addComponent<eng::SpriteRenderer>(battle_test::makeSprite(0.5f, 0.5f));
    }
    // What the resumed waves launch.
    battle_test::addTemplate("Enemy", "Enemy", 1, 1).addComponent<EnemyScript>();
  }

  void build(eng::Scene& s) {
    sources.clear();
    counters.clear();
    camera = &s.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition({0, 0, -10});
    camera->addComponent<eng::Camera>();
    for (int i = 0; i < 10; ++i) {
      auto* src = camera->addComponent<eng::AudioSource>();
      src->clip = battle_test::clip("source" + std::to_string(i));
      src->playOnAwake = false;
      sources.push_back(src);
    }
    spawner = camera->addComponent<CreateEnemies>();
    for (auto& sp : spawner->possibleEnemies) sp = battle_test::makeSprite(1, 1);
    spawner->possibleEnemyProyectile = shotSprites;
    spawner->enemyPlanePrefab = eng::Resources::load<eng::Prefab>("Enemy");
    // Off until a boss hands the battle back: its own start would launch at once.
    spawner->setEnabled(false);
    banner = &s.createObject("panelNivel");
    bannerText = banner->addComponent<eng::ui::Text>();
    banner->setActive(false);
    spawner->panelNivel = banner;
    spawner->txtNivel = bannerText;
    s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 1;

    plane = &s.createObject("Player");
    plane->setTag("Player");
    // Below the line where downward shots are removed, so no shot ever reaches it.
    plane->transform().setPosition({0, -12, 0});
    plane->addComponent<eng::SpriteRenderer>(battle_test::makeSprite(1, 1));
    plane->addComponent<eng::Rigidbody2D>()->setGravityScale(0);
    auto* player = plane->addComponent<PlayerScript>();
    auto& shield = plane->createChild("shield");
    shield.setActive(false);
    player->defShield = &shield;

    for (const char* name : {"txtScore", "txtStarScore", "imgStars"})
      counters.push_back(&s.createObject(name));
  }

  // A chief template: a 2 x 1.5 sprite, a body held on its line, a collider that the template
  // leaves on (the start turns it off), a trail and, with `entry`, a 1 s fly-in from (0, 7.5)
  // to (0, 3) calling the three events at 0.1, 0.8 and 1.0 s.
  template <class Script>
  Script& chiefTemplate(const std::string& name, int health, bool entry) {
    auto& o = eng::Resources::addPrefab(name)->root();
    o.setTag(std::is_same_v<Script, ChiefScript> ? "MainEnemy" : "Untagged");
    o.transform().setPosition({0, entry ? 7.5f : kPost, 0});
    o.addComponent<eng::SpriteRenderer>(chiefSprite);
    auto* rb = o.addComponent<eng::Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setConstraints(eng::RigidbodyConstraints::FreezePositionY |
                       eng::RigidbodyConstraints::FreezeRotation);
    o.addComponent<eng::BoxCollider2D>(eng::Vec2{1.6f, 1.2f})->setTrigger(true);
    o.addComponent<eng::TrailRenderer>();
    if (entry) {
      auto clip = std::make_shared<eng::AnimationClip>("entry", kEntrySeconds);
      clip->track().localPosition = {{0, {0, 7.5f, 0}}, {kEntrySeconds, {0, kPost, 0}}};
      clip->addEvent(0.1f, "StartSound")
          .addEvent(0.8f, "DeactivateTrail")
          .addEvent(kEntrySeconds, "StartFighting");
      o.addComponent<eng::Animator>()->addState("entry", clip);
    }
    auto* script = o.addComponent<Script>();
    script->chiefhealth = health;
    return *script;
  }

  // A copy of the template, started; without an entry it is sent to fight at once.
  eng::GameObject* summon(const std::string& name, bool fightNow = true,
                          eng::Vec3 at = {0, kPost, 0}) {
    eng::GameObject* o = eng::instantiate(*eng::Resources::load<eng::Prefab>(name), at);
    engine.frame(kStep);
    if (fightNow) o->sendMessage("StartFighting");
    return o;
  }

  // A contact from a player's bullet.
  void shoot(eng::GameObject& target) {
    auto& bullet = eng::activeScene().createObject("Proyectile(Clone)");
    bullet.setTag("Proyectile");
    engine.dispatchContact(target, bullet, {});
    eng::destroy(&bullet);
  }

  // Frames until game time has moved on by `seconds`.
  void runFor(double seconds) {
    const double end = eng::Time::time() + seconds - 1e-6;
    while (eng::Time::time() < end) engine.frame(kStep);
  }

  static std::vector<Made> madeNamed(const std::string& name) {
    std::vector<Made> out;
    for (const Made& m : Probe::made())
      if (m.name == name) out.push_back(m);
    return out;
  }
  static std::vector<Made> shots() { return madeNamed("EnemyProyectile(Clone)"); }
  static std::vector<Made> explosions() { return madeNamed("Explosion2(Clone)"); }
  static size_t powerUps() { return eng::findAllWithTag("tagpower").size(); }
  static std::string material(eng::GameObject& o) {
    return o.getComponent<eng::SpriteRenderer>()->material()->name();
  }

  std::vector<int> playing() const { return battle_test::playingSources(sources); }
  void stopAll() { battle_test::stopSources(sources); }
};

}  // namespace chief_test
