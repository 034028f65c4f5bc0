#include "game/content/GameResources.h"

#include <map>
#include <string>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "game/audio/ExplosionSound.h"
#include "game/battle/BulletScript.h"
#include "game/content/Bosses.h"
#include "game/content/art/Art.h"
#include "game/content/sound/Sounds.h"
#include "game/enemies/EnemyScript.h"
#include "game/progress/PowersScript.h"
#include "game/progress/StarScript.h"

namespace content {
namespace {

std::map<std::string, eng::SpritePtr, std::less<>>& sprites() {
  static std::map<std::string, eng::SpritePtr, std::less<>> s;
  return s;
}
std::map<std::string, eng::AudioClipPtr, std::less<>>& clips() {
  static std::map<std::string, eng::AudioClipPtr, std::less<>> c;
  return c;
}

eng::SpritePtr addSprite(const std::string& name, const art::Picture& p) {
  auto s = eng::Sprite::create(p.pixels, p.pixelsPerUnit, p.pivot);
  s->setAssetName(name);
  eng::Resources::add(name, s);
  sprites()[name] = s;
  return s;
}

// Sorting orders of the battle's layers, back to front.
enum Layer : int {
  kBackground = -100,
  kStars = 4,
  kPickups = 6,
  kBullets = 8,
  kEnemies = 10,
  kExplosions = 20
};

eng::SpriteRenderer* addRenderer(eng::GameObject& o, const eng::SpritePtr& s, int order) {
  auto* sr = o.addComponent<eng::SpriteRenderer>();
  sr->setSprite(s);
  sr->setSortingOrder(order);
  return sr;
}

eng::Rigidbody2D* addBody(eng::GameObject& o, float gravityScale, unsigned constraints) {
  auto* rb = o.addComponent<eng::Rigidbody2D>();
  rb->setBodyType(eng::BodyType::Dynamic);
  rb->setGravityScale(gravityScale);
  rb->setConstraints(constraints);
  return rb;
}

eng::BoxCollider2D* addBox(eng::GameObject& o, eng::Vec2 size, bool trigger) {
  auto* box = o.addComponent<eng::BoxCollider2D>();
  box->setSize(size);
  box->setTrigger(trigger);
  return box;
}

eng::TrailRenderer* addTrail(eng::GameObject& o, float time, float width, const char* material) {
  auto* t = o.addComponent<eng::TrailRenderer>();
  t->setTime(time);
  t->setStartWidth(width);
  t->setEndWidth(0);
  t->setMaterial(eng::Resources::load<eng::Material>(material));
  t->setSortingOrder(kBullets - 1);
  return t;
}

void makeMaterials() {
  using eng::Material;
  using eng::MaterialKind;
  // The player's hit flash and the enemies' are both the sprite's shape in white.
  eng::Resources::add("almaterial", Material::create("almaterial", MaterialKind::Flash));
  eng::Resources::add("WhiteMaterial", Material::create("WhiteMaterial", MaterialKind::Flash));
  struct Trail {
    const char* name;
    unsigned rgb;
  };
  for (auto t : {Trail{"yellowMaterial", 0xffd23c}, Trail{"blueMaterial", 0x3ca8ff},
                 Trail{"greenMaterial", 0x46f07a}, Trail{"redMaterial", 0xff4a3c},
                 Trail{"violetMaterial", 0xc25cff}})
    eng::Resources::add(
        t.name, Material::create(t.name, MaterialKind::Tint, eng::Color::rgb8(t.rgb, 0.85f)));
  eng::Resources::add("glowMaterial", Material::create("glowMaterial", MaterialKind::Additive));
}

void makeSprites() {
  for (int i = 0; i < art::kPlaneModels; ++i)
    addSprite(names::kPlane + std::to_string(i), art::plane(i));
  for (int i = 0; i < art::kBulletTypes; ++i)
    addSprite(names::kBullet + std::to_string(i), art::bullet(i));
  for (int i = 0; i < art::kEnemyBulletLevels; ++i)
    addSprite(names::kEnemyBullet + std::to_string(i), art::enemyBullet(i));
  for (int i = 1; i <= art::kBosses; ++i) addSprite("boss" + std::to_string(i), art::boss(i));
  for (int i = 1; i <= art::kSubBosses; ++i)
    addSprite("subBoss" + std::to_string(i), art::subBoss(i));
  for (int i = 1; i <= art::kPowerUpKinds; ++i)
    addSprite("powerUp" + std::to_string(i), art::powerUp(i));
  for (int i = 0; i < art::kExplosionFrames; ++i)
    addSprite("explosion" + std::to_string(i), art::explosionFrame(i));
  for (int i = 0; i < art::kBackgrounds; ++i)
    addSprite("bg" + std::to_string(i + 1), art::background(i));
  for (int i = 0; i < art::kTrophies; ++i) addSprite("trophy" + std::to_string(i), art::trophy(i));
  addSprite("bigBullet", art::bigBullet());
  addSprite("star", art::star());
  addSprite("starIcon", art::starIcon());
  addSprite("shield", art::shieldBubble());
  addSprite("menuBackground", art::menuBackground());
  addSprite("joystickBase", art::joystickBase());
  addSprite("joystickHandle", art::joystickHandle());
  addSprite("buttonFrame", art::buttonFrame());
  addSprite("panelFrame", art::panelFrame());
  addSprite("pauseIcon", art::pauseIcon());
  addSprite("resumeIcon", art::resumeIcon());
  addSprite("homeIcon", art::homeIcon());
  addSprite("exitIcon", art::exitIcon());
  addSprite("soundOn", art::soundIcon(true));
  addSprite("soundOff", art::soundIcon(false));
  addSprite("musicOn", art::musicIcon(true));
  addSprite("musicOff", art::musicIcon(false));
  addSprite("chestClosed", art::chest(false));
  addSprite("chestOpen", art::chest(true));
  addSprite("lock", art::lockIcon());
  addSprite("arrowLeft", art::arrowLeft());
  addSprite("arrowRight", art::arrowRight());
}

void makeClips() {
  std::vector<eng::SoundData> made = sound::generateAll();  // side by side where there are threads
  auto entries = sound::allSounds();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    auto c = std::make_shared<eng::AudioClip>(entry.name, std::move(made[i]));
    eng::Resources::add(entry.name, c);
    clips()[entry.name] = c;
  }
}

void makeBullet(const char* name, const eng::SpritePtr& s, eng::Vec2 box, float trailWidth) {
  auto p = eng::Resources::addPrefab(name);
  auto& o = p->root();
  o.setTag("Proyectile");
  addRenderer(o, s, kBullets);
  addTrail(o, 0.22f, trailWidth, "yellowMaterial");
  addBody(o, 0, eng::RigidbodyConstraints::FreezeRotation);
  addBox(o, box, true);
  o.addComponent<BulletScript>()->bulletType = 0;
}

void makeTemplates() {
  makeBullet("Proyectile", sprite("bullet0"), {0.14f, 0.4f}, 0.12f);
  makeBullet("bigProjectile", sprite("bigBullet"), {0.42f, 0.6f}, 0.3f);

  {  // Downward bullets of bosses and sub-bosses.
    auto p = eng::Resources::addPrefab("EnemyProyectile");
    auto& o = p->root();
    o.setTag("EnemyProyectile");
    addRenderer(o, sprite("enemyBullet0"), kBullets);
    addBody(o, 0, eng::RigidbodyConstraints::FreezeRotation);
    addBox(o, {0.22f, 0.3f}, true);
    auto* b = o.addComponent<BulletScript>();
    b->bulletType = 1;
    b->bulletSpeed = -3;
  }
  {  // A regular enemy plane: falls nose down; sideways and turning locked until its last hit
     // point.
    auto p = eng::Resources::addPrefab("Enemy");
    auto& o = p->root();
    o.setTag("Enemy");
    addRenderer(o, sprite("plane0"), kEnemies)->setFlipY(true);
    addBody(o, 0,
            eng::RigidbodyConstraints::FreezePositionX | eng::RigidbodyConstraints::FreezeRotation);
    addBox(o, {0.8f, 0.7f}, false);
    o.addComponent<EnemyScript>();
  }
  {  // The explosion: a fireball played once from sprite frames, with its own sound.
    auto clipAnim = std::make_shared<eng::AnimationClip>("explode", 0.7f, false);
    auto& track = clipAnim->track();
    for (int i = 0; i < art::kExplosionFrames; ++i)
      track.sprite.push_back(
          {0.7f * float(i) / art::kExplosionFrames, sprite("explosion" + std::to_string(i))});
    track.color.push_back({0.55f, eng::Color::white()});
    track.color.push_back({0.7f, eng::Color(1, 1, 1, 0)});
    auto p = eng::Resources::addPrefab("Explosion2");
    auto& o = p->root();
    addRenderer(o, sprite("explosion0"), kExplosions);
    auto* anim = o.addComponent<eng::Animator>();
    anim->addState("explode", clipAnim);
    anim->setDefaultState("explode");
    o.addComponent<ExplosionSound>();
    // Sub-bosses play these two directly as one-shots over whatever they are playing.
    for (const char* c : {"sfx_explosion_one", "sfx_explosion_two"}) {
      auto* src = o.addComponent<eng::AudioSource>();
      src->clip = clip(c);
      src->playOnAwake = false;
    }
  }
  const char* powers[] = {"power1_pref", "power2_pref", "power3_pref", "power4_pref"};
  for (int i = 0; i < 4; ++i) {  // Pickups drift down slowly and slide to the plane's column.
    auto p = eng::Resources::addPrefab(powers[i]);
    auto& o = p->root();
    o.setTag("tagpower");
    addRenderer(o, sprite("powerUp" + std::to_string(i + 1)), kPickups);
    addBody(o, 0.06f, eng::RigidbodyConstraints::FreezeRotation);
    addBox(o, {0.5f, 0.5f}, true);
    o.addComponent<PowersScript>();
  }
  {
    auto p = eng::Resources::addPrefab("Star");
    auto& o = p->root();
    o.setTag("Star");
    addRenderer(o, sprite("star"), kStars);
    addBody(o, 0, eng::RigidbodyConstraints::None);
    addBox(o, {0.42f, 0.42f}, true);
    o.addComponent<StarScript>(-3.0f);
  }
}

}  // namespace

eng::SpritePtr sprite(std::string_view name) {
  auto it = sprites().find(name);
  return it == sprites().end() ? nullptr : it->second;
}

eng::AudioClipPtr clip(std::string_view name) {
  auto it = clips().find(name);
  return it == clips().end() ? nullptr : it->second;
}

void loadResources() {
  // Tests may clear the resource table between cases; build again when that happened.
  if (eng::Resources::contains("Proyectile") && eng::Resources::contains("MainEnemy")) return;
  makeMaterials();
  makeSprites();
  makeClips();
  makeTemplates();
  makeBossTemplates();
}

}  // namespace content
