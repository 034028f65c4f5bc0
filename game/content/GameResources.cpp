#include "game/content/GameResources.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "GeneratorKey.h"

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/parallel.h"
#include "eng/physics.h"
#include "eng/storage/bytes.h"
#include "eng/storage/generated_cache.h"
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

using eng::storage::ByteReader;
using eng::storage::ByteWriter;

std::map<std::string, eng::SpritePtr, std::less<>>& sprites() {
  static std::map<std::string, eng::SpritePtr, std::less<>> s;
  return s;
}
std::map<std::string, eng::AudioClipPtr, std::less<>>& clips() {
  static std::map<std::string, eng::AudioClipPtr, std::less<>> c;
  return c;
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

// One picture of the game's art and the call that paints it.
struct Painting {
  std::string name;
  std::function<art::Picture()> paint;
};

std::vector<Painting> paintings() {
  std::vector<Painting> all;
  auto add = [&](std::string name, std::function<art::Picture()> paint) {
    all.push_back({std::move(name), std::move(paint)});
  };
  auto numbered = [&](const std::string& prefix, int from, int to, art::Picture (*paint)(int),
                      int argOffset = 0) {
    for (int i = from; i < to; ++i)
      add(prefix + std::to_string(i), [paint, i, argOffset] { return paint(i + argOffset); });
  };
  numbered(names::kPlane, 0, art::kPlaneModels, &art::plane);
  numbered(names::kBullet, 0, art::kBulletTypes, &art::bullet);
  numbered(names::kEnemyBullet, 0, art::kEnemyBulletLevels, &art::enemyBullet);
  numbered("boss", 1, art::kBosses + 1, &art::boss);
  numbered("subBoss", 1, art::kSubBosses + 1, &art::subBoss);
  numbered("powerUp", 1, art::kPowerUpKinds + 1, &art::powerUp);
  numbered("explosion", 0, art::kExplosionFrames, &art::explosionFrame);
  numbered("bg", 1, art::kBackgrounds + 1, &art::background, -1);
  numbered("trophy", 0, art::kTrophies, &art::trophy);
  add("bigBullet", &art::bigBullet);
  add("star", &art::star);
  add("starIcon", &art::starIcon);
  add("shield", &art::shieldBubble);
  add("menuBackground", &art::menuBackground);
  add("joystickBase", &art::joystickBase);
  add("joystickHandle", &art::joystickHandle);
  add("buttonFrame", &art::buttonFrame);
  add("panelFrame", &art::panelFrame);
  add("pauseIcon", &art::pauseIcon);
  add("soundOn", [] { return art::soundIcon(true); });
  add("soundOff", [] { return art::soundIcon(false); });
  add("musicOn", [] { return art::musicIcon(true); });
  add("musicOff", [] { return art::musicIcon(false); });
  add("chestClosed", [] { return art::chest(false); });
  add("chestOpen", [] { return art::chest(true); });
  add("lock", &art::lockIcon);
  add("arrowLeft", &art::arrowLeft);
  add("arrowRight", &art::arrowRight);
  return all;
}

bool gUseCache = false;

// Pictures in the order of paintings(): name, size, pixels per unit, pivot, then the pixels.
std::string encodePictures(const std::vector<Painting>& jobs,
                           const std::vector<art::Picture>& pics) {
  ByteWriter w;
  w.u32(uint32_t(pics.size()));
  for (size_t i = 0; i < pics.size(); ++i) {
    const art::Picture& p = pics[i];
    w.text(jobs[i].name);
    w.u32(uint32_t(p.pixels.width()));
    w.u32(uint32_t(p.pixels.height()));
    w.f32(p.pixelsPerUnit);
    w.f32(p.pivot.x);
    w.f32(p.pivot.y);
    w.bytes(p.pixels.data(), size_t(p.pixels.width()) * size_t(p.pixels.height()) * 4);
  }
  return w.take();
}

std::optional<std::vector<art::Picture>> decodePictures(const std::vector<Painting>& jobs,
                                                        std::string_view bytes) {
  ByteReader r(bytes);
  if (r.u32() != jobs.size()) return std::nullopt;
  std::vector<art::Picture> pics(jobs.size());
  for (size_t i = 0; i < jobs.size() && r.ok(); ++i) {
    if (r.text() != jobs[i].name) return std::nullopt;
    uint32_t w = r.u32(), h = r.u32();
    art::Picture& p = pics[i];
    p.pixelsPerUnit = r.f32();
    p.pivot = {r.f32(), r.f32()};
    if (!r.ok() || w > 8192 || h > 8192) return std::nullopt;
    p.pixels = eng::PixelBuffer(int(w), int(h));
    r.bytes(p.pixels.data(), size_t(w) * size_t(h) * 4);
  }
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return pics;
}

// Sounds in the order of sound::allSounds(): name, sample rate, then the samples.
std::string encodeSounds(const std::vector<eng::SoundData>& made) {
  auto entries = sound::allSounds();
  ByteWriter w;
  w.u32(uint32_t(made.size()));
  for (size_t i = 0; i < made.size(); ++i) {
    w.text(entries[i].name);
    w.u32(uint32_t(made[i].sampleRate));
    w.u32(uint32_t(made[i].samples.size()));
    w.bytes(made[i].samples.data(), made[i].samples.size() * sizeof(float));
  }
  return w.take();
}

std::optional<std::vector<eng::SoundData>> decodeSounds(std::string_view bytes) {
  auto entries = sound::allSounds();
  ByteReader r(bytes);
  if (r.u32() != entries.size()) return std::nullopt;
  std::vector<eng::SoundData> made(entries.size());
  for (size_t i = 0; i < entries.size() && r.ok(); ++i) {
    if (r.text() != entries[i].name) return std::nullopt;
    made[i].sampleRate = int(r.u32());
    uint32_t n = r.u32();
    if (!r.ok() || n > r.remaining() / sizeof(float)) return std::nullopt;
    made[i].samples.resize(n);
    r.bytes(made[i].samples.data(), size_t(n) * sizeof(float));
  }
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return made;
}

std::vector<art::Picture> makePictures(const std::vector<Painting>& jobs, bool useCache,
                                       std::vector<std::string>& notes) {
  if (useCache)
    if (auto bytes = eng::storage::loadGenerated("pictures", kGeneratorKey))
      if (auto pics = decodePictures(jobs, *bytes)) return std::move(*pics);
  std::vector<art::Picture> pics(jobs.size());
  eng::runSideBySide(jobs.size(), [&](size_t i) { pics[i] = jobs[i].paint(); });
  if (useCache)
    if (auto w =
            eng::storage::storeGenerated("pictures", kGeneratorKey, encodePictures(jobs, pics));
        !w.ok())
      notes.push_back("Cannot keep the pictures in the cache folder: " + w.message);
  return pics;
}

std::vector<eng::SoundData> makeSounds(bool useCache, std::vector<std::string>& notes) {
  if (useCache)
    if (auto bytes = eng::storage::loadGenerated("sounds", kGeneratorKey))
      if (auto made = decodeSounds(*bytes)) return std::move(*made);
  std::vector<eng::SoundData> made = sound::generateAll();  // side by side where there are threads
  if (useCache)
    if (auto w = eng::storage::storeGenerated("sounds", kGeneratorKey, encodeSounds(made)); !w.ok())
      notes.push_back("Cannot keep the sounds in the cache folder: " + w.message);
  return made;
}

void registerContent(MadeContent& made) {
  for (const std::string& note : made.notes) eng::log(note);
  for (const auto& s : made.sprites) {
    eng::Resources::add(s->assetName(), s);
    sprites()[s->assetName()] = s;
  }
  for (const auto& c : made.clips) {
    eng::Resources::add(c->name(), c);
    clips()[c->name()] = c;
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

void useGeneratedCache(bool on) {
  gUseCache = on;
}

std::shared_ptr<MadeContent> makeContent(bool useCache) {
  auto made = std::make_shared<MadeContent>();
  std::vector<Painting> jobs = paintings();
  auto entries = sound::allSounds();
  made->sprites.resize(jobs.size());
  made->clips.resize(entries.size());
  // Sounds on a thread of their own while the pictures share the rest; each picture and clip is
  // turned into its asset where it was made.
  std::vector<std::string> soundNotes;
  eng::runSideBySide(2, [&](size_t part) {
    if (part == 0) {
      std::vector<eng::SoundData> sounds = makeSounds(useCache, soundNotes);
      for (size_t i = 0; i < entries.size(); ++i)
        made->clips[i] = std::make_shared<eng::AudioClip>(entries[i].name, sounds[i]);
      return;
    }
    std::vector<art::Picture> pics = makePictures(jobs, useCache, made->notes);
    eng::runSideBySide(jobs.size(), [&](size_t i) {
      auto s = eng::Sprite::create(std::move(pics[i].pixels), pics[i].pixelsPerUnit, pics[i].pivot);
      s->setAssetName(jobs[i].name);
      made->sprites[i] = std::move(s);
    });
  });
  made->notes.insert(made->notes.end(), soundNotes.begin(), soundNotes.end());
  return made;
}

void loadResources(std::shared_ptr<MadeContent> made) {
  // Tests may clear the resource table between cases; build again when that happened.
  if (eng::Resources::contains("Proyectile") && eng::Resources::contains("MainEnemy")) return;
  if (!made) made = makeContent(gUseCache);
  makeMaterials();
  registerContent(*made);
  makeTemplates();
  makeBossTemplates();
}

}  // namespace content
