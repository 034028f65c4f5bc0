#include "game/content/GameResources.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "GeneratorKey.h"

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/kit/synth.h"
#include "eng/parallel.h"
#include "eng/physics.h"
#include "eng/storage/bytes.h"
#include "eng/storage/generated_cache.h"
#include "game/audio/ExplosionSound.h"
#include "game/battle/BulletScript.h"
#include "game/content/Bosses.h"
#include "game/content/art/Art.h"
#include "game/content/art/InSlices.h"
#include "game/content/sound/Sounds.h"
#include "game/enemies/EnemyScript.h"
#include "game/progress/PowersScript.h"
#include "game/progress/StarScript.h"
#include "game/scenes/SceneBackground.h"

namespace content {
namespace {

std::map<std::string, eng::SpritePtr, std::less<>>& sprites() {
  thread_local std::map<std::string, eng::SpritePtr, std::less<>> s;
  return s;
}
std::map<std::string, eng::AudioClipPtr, std::less<>>& clips() {
  thread_local std::map<std::string, eng::AudioClipPtr, std::less<>> c;
  return c;
}

void addSprite(std::shared_ptr<eng::Sprite> s) {
  eng::Resources::add(s->assetName(), s);
  sprites()[s->assetName()] = std::move(s);
}

thread_local bool gUseCache = false;

#if defined(VANTOREL_WEB)
constexpr bool kKeepEveryPicture = true;
constexpr bool kSongsInParts = true;
#else
constexpr bool kKeepEveryPicture = false;
constexpr bool kSongsInParts = false;
#endif

// One picture in the cache folder: size, pixels per unit, pivot, then the pixels.
std::string encodePicture(const art::Picture& p) {
  eng::storage::ByteWriter w;
  w.u32(uint32_t(p.pixels.width()));
  w.u32(uint32_t(p.pixels.height()));
  w.f32(p.pixelsPerUnit);
  w.f32(p.pivot.x);
  w.f32(p.pivot.y);
  w.bytes(p.pixels.data(), size_t(p.pixels.width()) * size_t(p.pixels.height()) * 4);
  return w.take();
}

std::optional<art::Picture> decodePicture(std::string_view bytes) {
  eng::storage::ByteReader r(bytes);
  uint32_t w = r.u32(), h = r.u32();
  art::Picture p;
  p.pixelsPerUnit = r.f32();
  p.pivot.x = r.f32();
  p.pivot.y = r.f32();
  if (!r.ok() || w > 8192 || h > 8192 || size_t(w) * h * 4 != r.remaining()) return std::nullopt;
  p.pixels = eng::PixelBuffer(int(w), int(h));
  r.bytes(p.pixels.data(), r.remaining());
  return p;
}

// A sound in the cache folder: sample rate, then the clip's 16-bit samples (what a clip holds,
// so a start that reads it gets the same clip as one that synthesised it, at half a float's size).
std::string encodeSound(const eng::AudioClip& c) {
  eng::storage::ByteWriter w;
  w.u32(uint32_t(c.sampleRate()));
  w.bytes(c.pcm().data(), c.pcm().size() * sizeof(int16_t));
  return w.take();
}

std::shared_ptr<eng::AudioClip> decodeSound(const std::string& name, std::string_view bytes) {
  eng::storage::ByteReader r(bytes);
  int rate = int(r.u32());
  if (!r.ok() || rate <= 0 || rate > 192000 || r.remaining() % sizeof(int16_t) != 0) return nullptr;
  std::vector<int16_t> pcm(r.remaining() / sizeof(int16_t));
  r.bytes(pcm.data(), r.remaining());
  return std::make_shared<eng::AudioClip>(name, rate, std::move(pcm));
}

// What a job's work leaves for its hand-over to say on the game thread.
using Notes = std::vector<std::string>;

void keep(const std::string& file, std::string_view bytes, Notes& notes) {
  if (auto w = eng::storage::storeGenerated(file, kGeneratorKey, bytes); !w.ok())
    notes.push_back("Cannot keep " + file + " in the cache folder: " + w.message);
}

// The picture as a sprite, read back from the cache folder when an earlier run of this build
// painted it. Touches nothing shared: runs on any thread.
// The picture read back from the cache folder, or nothing.
std::optional<art::Picture> readPicture(const std::string& file) {
  std::optional<art::Picture> p;
  eng::storage::useGenerated(file, kGeneratorKey, [&](std::string_view bytes) {
    p = decodePicture(bytes);
    return p.has_value();
  });
  return p;
}

// The picture, read back from the cache folder or painted (and kept there).
art::Picture makePicture(const std::string& file, const std::function<art::Picture()>& paint,
                         bool cache, Notes& notes) {
  std::optional<art::Picture> p;
  if (cache) p = readPicture(file);
  if (!p) {
    p = paint();
    if (cache) keep(file, encodePicture(*p), notes);
  }
  return std::move(*p);
}

// The sprite of a picture made (or read back) from `file`.
std::shared_ptr<eng::Sprite> spriteOf(const std::string& name, art::Picture p,
                                      const std::string& file,
                                      const std::function<art::Picture()>& paint, bool cache) {
  auto s = eng::Sprite::create(std::move(p.pixels), p.pixelsPerUnit, p.pivot);
  s->setAssetName(name);
  // With the cache, the renderer may let the sprite's copy go once its texture exists: the
  // pixels come back from the cache folder, or are painted again (and kept) when it has none.
  // A page's content store hands each entry over once, so there every reload would paint again
  // on the page's one thread: the page keeps its copies.
  if (cache && !kKeepEveryPicture)
    s->setReload([file, paint] {
      if (auto again = readPicture(file)) return std::move(again->pixels);
      art::Picture made = paint();
      Notes notes;
      keep(file, encodePicture(made), notes);
      for (const auto& line : notes) eng::log(line);
      return std::move(made.pixels);
    });
  return s;
}

std::shared_ptr<eng::Sprite> makeSprite(const std::string& name,
                                        const std::function<art::Picture()>& paint, bool cache,
                                        Notes& notes) {
  const std::string file = "picture-" + name;
  return spriteOf(name, makePicture(file, paint, cache, notes), file, paint, cache);
}

// A picture made later, which jobs may paint a slice at a time before anything asks for it.
struct LaterPicture {
  std::function<art::Picture()> paint;
  std::optional<art::PictureInSlices> painting;
  std::optional<art::Picture> read;  // from the cache folder, which hands it over only once
};

std::map<std::string, std::shared_ptr<LaterPicture>, std::less<>>& laterPictures() {
  thread_local std::map<std::string, std::shared_ptr<LaterPicture>, std::less<>> m;
  return m;
}

// The same picture as makeSprite's, made the first time it is asked for (see Sprite::createLater):
// painted then, or finished where slices of it were painted already (menuAfterFirstFrame).
std::shared_ptr<eng::Sprite> makeSpriteLater(const std::string& name,
                                             std::function<art::Picture()> paint, bool cache) {
  auto later = std::make_shared<LaterPicture>();
  later->paint = std::move(paint);
  laterPictures()[name] = later;
  // Only where pictures keep their copies (a page): no reload step is set.
  auto s = eng::Sprite::createLater([name, later, cache] {
    Notes notes;
    const std::string file = "picture-" + name;
    std::optional<art::Picture> p;
    if (later->read) {
      p = std::move(later->read);
      later->read.reset();
    } else if (later->painting) {
      p = later->painting->take();
      later->painting.reset();
      if (cache) keep(file, encodePicture(*p), notes);
    } else {
      p = makePicture(file, later->paint, cache, notes);
    }
    for (const auto& line : notes) eng::log(line);
    return eng::Sprite::Made{std::move(p->pixels), p->pixelsPerUnit, p->pivot};
  });
  s->setAssetName(name);
  return s;
}

// The sound played straight from its file in the cache folder, mapped: its samples are then the
// file's pages, not private memory. Nothing where files cannot be mapped.
std::shared_ptr<eng::AudioClip> mappedSound(const std::string& name, const std::string& file) {
  auto m = eng::storage::mapGenerated(file, kGeneratorKey);
  if (!m) return nullptr;
  eng::storage::ByteReader r(m->bytes);
  int rate = int(r.u32());
  const char* at = m->bytes.data() + 4;
  if (!r.ok() || rate <= 0 || rate > 192000 || r.remaining() % sizeof(int16_t) != 0 ||
      reinterpret_cast<uintptr_t>(at) % alignof(int16_t) != 0)
    return nullptr;
  std::span<const int16_t> pcm(reinterpret_cast<const int16_t*>(at), r.remaining() / sizeof(int16_t));
  return std::make_shared<eng::AudioClip>(name, rate, pcm, std::move(m));
}

std::shared_ptr<eng::AudioClip> makeClip(const sound::SoundEntry& entry, bool cache, Notes& notes) {
  const std::string file = std::string("sound-") + entry.name;
  if (cache) {
    if (auto mapped = mappedSound(entry.name, file)) return mapped;
  }
  std::shared_ptr<eng::AudioClip> read;
  if (cache &&
      eng::storage::useGenerated(file, kGeneratorKey, [&](std::string_view bytes) {
        read = decodeSound(entry.name, bytes);
        return read != nullptr;
      }))
    return read;
  // The synthesis's float samples go as soon as the clip holds its own.
  auto c = std::make_shared<eng::AudioClip>(entry.name, entry.make());
  if (cache) {
    keep(file, encodeSound(*c), notes);
    // Kept: the clip plays from the file from now on, and its own samples go.
    if (auto mapped = mappedSound(entry.name, file)) return mapped;
  }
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

using PictureList = std::vector<std::pair<std::string, std::function<art::Picture()>>>;

PictureList numbered(const std::string& prefix, int first, int count, art::Picture (*paint)(int)) {
  PictureList out;
  for (int n = first; n < first + count; ++n)
    out.emplace_back(prefix + std::to_string(n), [paint, n] { return paint(n); });
  return out;
}

void append(PictureList& to, PictureList more) {
  for (auto& p : more) to.push_back(std::move(p));
}

// What the menu shows on its first frame, its loading panel included.
PictureList menuPictures() {
  PictureList out;
  // The chooser's previews; the battle paints the full picture it is given (battlePictures).
  append(out, numbered(names::kBackgroundPreview, 1, art::kBackgrounds,
                       [](int n) { return art::backgroundPreview(n - 1); }));
  append(out, numbered("guide", 0, art::kGuideGoals, art::guideGoal));
  append(out, numbered("trophy", 0, art::kTrophies, art::trophy));
  out.emplace_back("logo", art::logo);
  out.emplace_back("chosenFrame", art::chosenFrame);
  out.emplace_back("menuBackground", art::menuBackground);
  out.emplace_back("buttonFrame", art::buttonFrame);
  out.emplace_back("buttonFrameOff", art::buttonFrameOff);
  out.emplace_back("panelFrame", art::panelFrame);
  out.emplace_back("starIcon", art::starIcon);
  out.emplace_back("soundOn", [] { return art::soundIcon(true); });
  out.emplace_back("soundOff", [] { return art::soundIcon(false); });
  out.emplace_back("musicOn", [] { return art::musicIcon(true); });
  out.emplace_back("musicOff", [] { return art::musicIcon(false); });
  out.emplace_back("shareIcon", art::shareIcon);
  out.emplace_back("privacyIcon", art::privacyIcon);
  out.emplace_back("gearIcon", art::gearIcon);
  // The exit panel, which the back key opens in every scene.
  out.emplace_back("resumeIcon", art::resumeIcon);
  out.emplace_back("exitIcon", art::exitIcon);
  // The shop and the plane chooser show the battle's own planes and bolts; the chest panel.
  append(out, numbered(names::kPlane, 0, art::kPlaneModels, art::plane));
  append(out, numbered(names::kBullet, 0, art::kBulletTypes, art::bullet));
  out.emplace_back("chestClosed", [] { return art::chest(false); });
  out.emplace_back("chestOpen", [] { return art::chest(true); });
  out.emplace_back("lock", art::lockIcon);
  out.emplace_back("arrowLeft", art::arrowLeft);
  out.emplace_back("arrowRight", art::arrowRight);
  return out;
}

// What the menu's first frame shows. A page, which paints on its one thread, makes the menu's
// other pictures (the closed panels', the planes not chosen) when they are first shown, or in
// small pieces after the first frame (menuAfterFirstFrame), whichever comes first.
bool onTheMenusFirstFrame(std::string_view name) {
  static constexpr std::string_view kShown[] = {
      "menuBackground", "logo", "chosenFrame", "buttonFrame", "starIcon", "shareIcon",
      "privacyIcon", "exitIcon", "trophy0", "gearIcon", "chestClosed", "musicOn", "soundOn"};
  return name.starts_with(names::kBackgroundPreview) ||
         std::find(std::begin(kShown), std::end(kShown), name) != std::end(kShown);
}

#if defined(VANTOREL_WEB)
constexpr bool kMenuPicturesLater = true;
#else
constexpr bool kMenuPicturesLater = false;
#endif

static_assert(art::kBackgrounds == SceneBackground::kCount, "a painter for every background offered");

PictureList fullBackground(int i) {
  return {{SceneBackground::pictureName(i), [i] { return art::background(i); }}};
}

// The battle's pictures: the background chosen in the menu and everything else it shows.
PictureList battlePictures() {
  PictureList out;
  // A number no button gives paints nothing: the battle reports its missing picture itself.
  const int chosen = SceneBackground::backgroundIndex;
  if (!SceneBackground::pictureName(chosen).empty()) append(out, fullBackground(chosen));
  append(out, numbered("boss", 1, art::kBosses, art::boss));
  append(out, numbered("subBoss", 1, art::kSubBosses, art::subBoss));
  append(out, numbered(names::kEnemyBullet, 0, art::kEnemyBulletLevels, art::enemyBullet));
  out.emplace_back("bigBullet", art::bigBullet);
  append(out, numbered("powerUp", 1, art::kPowerUpKinds, art::powerUp));
  out.emplace_back("star", art::star);
  out.emplace_back("shield", art::shieldBubble);
  append(out, numbered("explosion", 0, art::kExplosionFrames, art::explosionFrame));
  out.emplace_back("joystickBase", art::joystickBase);
  out.emplace_back("joystickHandle", art::joystickHandle);
  out.emplace_back("pauseIcon", art::pauseIcon);
  out.emplace_back("homeIcon", art::homeIcon);
  out.emplace_back("heartFull", [] { return art::heart(true); });
  out.emplace_back("heartEmpty", [] { return art::heart(false); });
  out.emplace_back("hudPlate", art::hudPlate);
  return out;
}

// A job that paints the pictures of a list not registered yet, side by side. The painting touches
// nothing shared; the step it returns registers them. With `untilDrawn`, a picture kept in the
// cache folder gives up its copy until it is first drawn (read back then): a battle's later
// waves, bosses and bursts are not drawn for a long while.
eng::PreparationJob paintJob(const std::string& name, PictureList list, bool untilDrawn = false) {
  std::erase_if(list, [](const auto& p) { return eng::Resources::contains(p.first); });
  if (list.empty()) return {"paint " + name, {}};
  const bool cache = gUseCache;
  return {"paint " + name, [list = std::move(list), cache, untilDrawn]() -> std::function<void()> {
            auto made = std::make_shared<std::vector<std::shared_ptr<eng::Sprite>>>(list.size());
            auto notes = std::make_shared<std::vector<Notes>>(list.size());
            eng::runSideBySide(list.size(), [&](size_t i) {
              (*made)[i] = makeSprite(list[i].first, list[i].second, cache, (*notes)[i]);
              // Not shared with anyone yet: the game thread sees it only at the hand-over.
              if (untilDrawn) (*made)[i]->dropPixels();
            });
            return [made, notes] {
              for (const auto& n : *notes)
                for (const auto& line : n) eng::log(line);
              for (auto& s : *made) addSprite(std::move(s));
            };
          }};
}

void runNow(const eng::PreparationJob& job) {
  if (auto handOver = job.work()) handOver();
}

void addClip(std::shared_ptr<eng::AudioClip> c) {
  eng::Resources::add(c->name(), c);
  clips()[c->name()] = std::move(c);
}

// Clips the menu plays: its music, the click, the star and the loading panel's jingle.
constexpr std::string_view kMenuSounds[] = {"music_menu", "sfx_click", "sfx_star", "sfx_loading"};

bool isMenuSound(std::string_view name) {
  return std::find(std::begin(kMenuSounds), std::end(kMenuSounds), name) != std::end(kMenuSounds);
}

// The menu's music costs a page a tenth of a second on its one thread before the first frame.
bool madeAfterFirstFrame(std::string_view name) {
#if defined(VANTOREL_WEB)
  return name == "music_menu";
#else
  (void)name;
  return false;
#endif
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

// Every picture the game has, by name, with what paints it.
const std::map<std::string, std::function<art::Picture()>, std::less<>>& pictureMakers() {
  static const auto makers = [] {
    std::map<std::string, std::function<art::Picture()>, std::less<>> m;
    for (auto& p : menuPictures()) m.insert(std::move(p));
    for (int i = 0; i < art::kBackgrounds; ++i)
      for (auto& p : fullBackground(i)) m.insert(std::move(p));
    for (auto& p : battlePictures()) m.insert(std::move(p));
    return m;
  }();
  return makers;
}

eng::SpritePtr sprite(std::string_view name) {
  if (auto it = sprites().find(name); it != sprites().end()) return it->second;
  // Let go of by releaseUnused, and asked for again (a panel built later, say): read back from
  // the cache folder, or painted again where the cache has none.
  auto maker = pictureMakers().find(name);
  if (maker == pictureMakers().end()) return nullptr;
  Notes notes;
  auto s = makeSprite(maker->first, maker->second, gUseCache, notes);
  for (const auto& line : notes) eng::log(line);
  addSprite(s);
  return s;
}

eng::AudioClipPtr clip(std::string_view name) {
  if (auto it = clips().find(name); it != clips().end()) return it->second;
  for (const auto& e : sound::allSounds())
    if (e.name == name) {
      Notes notes;
      auto c = makeClip(e, gUseCache, notes);
      for (const auto& line : notes) eng::log(line);
      addClip(c);
      return c;
    }
  return nullptr;
}

eng::AudioClipPtr clipOrLater(std::string_view name) {
  if (madeAfterFirstFrame(name)) {
    auto it = clips().find(name);
    return it != clips().end() ? it->second : nullptr;
  }
  return clip(name);
}

void releaseUnused() {
  // A page reads each stored entry once (see makeSprite): what it let go of would be made again.
  if (kKeepEveryPicture) return;
  // Held by the two tables alone: no scene, template or animation uses it.
  auto unused = [](const auto& held, std::string_view name) {
    if (held.use_count() != 2) return false;
    const bool registered = eng::Resources::loadAny(name) == held;
    return registered && held.use_count() == 2;
  };
  for (auto it = sprites().begin(); it != sprites().end();) {
    if (unused(it->second, it->first)) {
      eng::Resources::remove(it->first);
      it = sprites().erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = clips().begin(); it != clips().end();) {
    // A page makes the menu's music only after its first frame (see menuAfterFirstFrame): kept.
    if (!madeAfterFirstFrame(it->first) && unused(it->second, it->first)) {
      eng::Resources::remove(it->first);
      it = clips().erase(it);
    } else {
      ++it;
    }
  }
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void useGeneratedCache(bool on) {
  gUseCache = on;
}

// Each call makes only what is missing: tests may clear the resource table between cases.
eng::PreparationJob menuPreparation() {
  PictureList now = menuPictures();
  PictureList later;
  if (kMenuPicturesLater) {
    auto shownLater = [](const auto& p) {
      return !onTheMenusFirstFrame(p.first) && !eng::Resources::contains(p.first);
    };
    std::copy_if(now.begin(), now.end(), std::back_inserter(later), shownLater);
    std::erase_if(now, shownLater);
  }
  eng::PreparationJob pictures = paintJob("menu", std::move(now));
  if (!later.empty()) {
    // Nothing is painted here: registering them is all.
    const bool cache = gUseCache;
    pictures.work = [paintNow = std::move(pictures.work), later = std::move(later),
                     cache]() -> std::function<void()> {
      std::function<void()> registerNow = paintNow ? paintNow() : nullptr;
      return [registerNow, later, cache] {
        if (registerNow) registerNow();
        for (const auto& p : later) addSprite(makeSpriteLater(p.first, p.second, cache));
      };
    };
  }
  std::vector<sound::SoundEntry> wanted;
  for (const auto& e : sound::allSounds())
    if (isMenuSound(e.name) && !eng::Resources::contains(e.name) && !madeAfterFirstFrame(e.name))
      wanted.push_back(e);
  if (!pictures.work && wanted.empty()) return {"menu", {}};
  const bool cache = gUseCache;
  return {"menu", [pictures = std::move(pictures), wanted, cache]() -> std::function<void()> {
            std::vector<std::shared_ptr<eng::AudioClip>> made(wanted.size());
            std::vector<Notes> notes(wanted.size());
            std::function<void()> registerPictures;
            // The sounds on one thread while the pictures share the others.
            eng::runSideBySide(2, [&](size_t part) {
              if (part == 1) {
                if (pictures.work) registerPictures = pictures.work();
                return;
              }
              for (size_t i = 0; i < wanted.size(); ++i)
                made[i] = makeClip(wanted[i], cache, notes[i]);
            });
            return [registerPictures, made, notes] {
              if (registerPictures) registerPictures();
              for (const auto& n : notes)
                for (const auto& line : n) eng::log(line);
              for (const auto& c : made) addClip(c);
            };
          }};
}

namespace {

// One sound as a job of its own.
eng::PreparationJob soundJob(const sound::SoundEntry& entry) {
  const bool cache = gUseCache;
  return {std::string("synthesise ") + entry.name, [entry, cache]() -> std::function<void()> {
            auto notes = std::make_shared<Notes>();
            auto made = makeClip(entry, cache, *notes);
            return [made, notes] {
              for (const auto& line : *notes) eng::log(line);
              addClip(made);
            };
          }};
}

// How long one job of work for later runs when it is cut into parts: a page's frame runs a few.
constexpr auto kLaterMoment = std::chrono::milliseconds(2);

// A song's clip made a part at a time, for prepareSoon: each job renders a moment of it on the
// game thread (in its hand-over, so the jobs run in order there), and a page's frame runs a few
// of them in its budget. The last one finishes what is left, and the clip is registered.
std::vector<eng::PreparationJob> songJobs(const sound::SoundEntry& entry) {
  // With the CPU four times slower a menu's song is about a hundred moments.
  constexpr auto kMoment = kLaterMoment;
  constexpr int kJobs = 160;
  struct State {
    std::optional<eng::synth::LoopRenderer> song;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  const bool cache = gUseCache;
  std::vector<eng::PreparationJob> jobs;
  for (int i = 0; i < kJobs; ++i) {
    const bool last = i + 1 == kJobs;
    jobs.push_back({std::string("synthesise ") + entry.name, [=]() -> std::function<void()> {
                      return [=] {
                        // Done, or asked for meanwhile and made at once (see clip).
                        if (state->done || eng::Resources::contains(entry.name)) return;
                        const std::string file = std::string("sound-") + entry.name;
                        if (!state->song) {
                          std::shared_ptr<eng::AudioClip> read;
                          if (cache &&
                              eng::storage::useGenerated(file, kGeneratorKey, [&](std::string_view b) {
                                read = decodeSound(entry.name, b);
                                return read != nullptr;
                              })) {
                            state->done = true;
                            addClip(read);
                            return;
                          }
                          state->song.emplace(entry.song());
                        }
                        const auto until = last ? std::chrono::steady_clock::time_point::max()
                                                : std::chrono::steady_clock::now() + kMoment;
                        if (!state->song->step(until)) return;
                        state->done = true;
                        auto c = std::make_shared<eng::AudioClip>(
                            entry.name, eng::synth::toSound(state->song->take()));
                        state->song.reset();
                        Notes notes;
                        if (cache) keep(file, encodeSound(*c), notes);
                        for (const auto& line : notes) eng::log(line);
                        addClip(std::move(c));
                      };
                    }});
  }
  return jobs;
}

// Several sounds in one job, made in turn.
eng::PreparationJob soundsInTurn(std::string name, std::vector<sound::SoundEntry> entries) {
  const bool cache = gUseCache;
  return {std::move(name), [entries = std::move(entries), cache]() -> std::function<void()> {
            auto notes = std::make_shared<Notes>();
            auto made = std::make_shared<std::vector<std::shared_ptr<eng::AudioClip>>>();
            for (const auto& e : entries) made->push_back(makeClip(e, cache, *notes));
            return [made, notes] {
              for (const auto& line : *notes) eng::log(line);
              for (auto& c : *made) addClip(std::move(c));
            };
          }};
}

}  // namespace

namespace {

// A job as a step of one call.
StartStep wholeStep(eng::PreparationJob job) {
  return {job.name, [job](std::chrono::steady_clock::time_point) {
            if (auto handOver = job.work ? job.work() : nullptr) handOver();
            return true;
          }};
}

// A picture as a step: read back from the cache folder, or painted a slice at a time (and
// kept there), then registered.
StartStep pictureStep(const std::string& name, std::function<art::Picture()> paint) {
  struct State {
    std::optional<art::PictureInSlices> painting;
  };
  const bool cache = gUseCache;
  auto state = std::make_shared<State>();
  return {"paint " + name, [name, paint, cache, state](std::chrono::steady_clock::time_point until) {
            if (eng::Resources::contains(name)) return true;
            const std::string file = "picture-" + name;
            std::optional<art::Picture> p;
            if (!state->painting) {
              if (cache) p = readPicture(file);
              if (!p) state->painting.emplace(paint);
            }
            if (!p) {
              if (!state->painting->step(until)) return false;
              p = state->painting->take();
              state->painting.reset();
              Notes notes;
              if (cache) keep(file, encodePicture(*p), notes);
              for (const auto& line : notes) eng::log(line);
            }
            addSprite(spriteOf(name, std::move(*p), file, paint, cache));
            return true;
          }};
}

}  // namespace

std::vector<StartStep> menuSteps() {
  std::vector<StartStep> steps;
  for (auto& picture : menuPictures())
    if (!kMenuPicturesLater || onTheMenusFirstFrame(picture.first))
      if (!eng::Resources::contains(picture.first))
        steps.push_back(pictureStep(picture.first, std::move(picture.second)));
  for (const auto& e : sound::allSounds())
    if (isMenuSound(e.name) && !madeAfterFirstFrame(e.name) && !eng::Resources::contains(e.name))
      steps.push_back(wholeStep(soundJob(e)));
  // The rest: what is made later, registered.
  steps.push_back(wholeStep({"menu", [] { return menuPreparation().work; }}));
  return steps;
}

std::vector<eng::PreparationJob> menuAfterFirstFrame() {
  std::vector<eng::PreparationJob> jobs;
  // Each picture in slices of a moment, a few a frame, in the order the menu lists them: a job
  // paints one slice in its hand-over (so the slices run in order on the game thread), the
  // picture's last job makes what is left.
  constexpr int kSlices = 24;
  const bool cache = gUseCache;
  for (const auto& [name, s] : sprites()) {
    if (s->made()) continue;
    auto found = laterPictures().find(name);
    std::shared_ptr<LaterPicture> later =
        found != laterPictures().end() ? found->second : nullptr;
    for (int i = 0; i < kSlices; ++i) {
      const bool last = i + 1 == kSlices || !later;
      jobs.push_back(
          {"paint " + name,
           [s = s, later, last, cache, file = "picture-" + name]() -> std::function<void()> {
             return [s, later, last, cache, file] {
               if (s->made()) return;
               if (!last && !later->painting) {
                 // Kept by an earlier visit: read back at once.
                 if (cache) later->read = readPicture(file);
                 if (later->read) return s->makeNow();
                 later->painting.emplace(later->paint);
               }
               if (last || later->painting->step(std::chrono::steady_clock::now() + kLaterMoment))
                 s->makeNow();
             };
           }});
      if (last) break;
    }
  }
  for (const auto& e : sound::allSounds())
    if (madeAfterFirstFrame(e.name) && !eng::Resources::contains(e.name)) {
      if (e.song)
        for (auto& job : songJobs(e)) jobs.push_back(std::move(job));
      else
        jobs.push_back(soundJob(e));
    }
  return jobs;
}

void loadMenuResources() {
  if (auto job = menuPreparation(); job.work) runNow(job);
}

// The jobs are independent: each paints or synthesises its own pieces and touches nothing shared
// until its hand-over step, which the engine runs on the game thread in list order. Only the last
// job, the templates, uses what the others registered, and it does all its work in its hand-over.
std::vector<eng::PreparationJob> battlePreparation() {
  std::vector<eng::PreparationJob> jobs;
  if (!eng::Resources::contains("almaterial"))
    jobs.push_back({"materials", [] { return std::function<void()>(makeMaterials); }});
  // One picture a job: the largest take a few milliseconds, so the bar moves smoothly and a
  // frame that runs one stays short.
  for (auto& picture : battlePictures())
    if (auto job = paintJob(picture.first, {picture}, true); job.work) jobs.push_back(std::move(job));
  // The songs in one job, one after the other: each needs several full-length buffers while it
  // is made, tens of MiB, and two at once doubled the peak for no earlier battle.
  std::vector<sound::SoundEntry> songs;
  for (const auto& entry : sound::allSounds())
    if (!isMenuSound(entry.name) && !eng::Resources::contains(entry.name)) {
      if (entry.loop)
        songs.push_back(entry);
      else
        jobs.push_back(soundJob(entry));
    }
  // A page renders them a part at a time on its one thread, one song after the other.
  if (kSongsInParts)
    for (const auto& song : songs) {
      if (!song.song) {
        jobs.push_back(soundJob(song));
        continue;
      }
      for (auto& job : songJobs(song)) jobs.push_back(std::move(job));
    }
  else if (!songs.empty())
    jobs.push_back(soundsInTurn("synthesise the songs", std::move(songs)));
  if (!eng::Resources::contains("Proyectile") || !eng::Resources::contains("MainEnemy"))
    jobs.push_back({"templates", [] {
                      return std::function<void()>([] {
                        makeTemplates();
                        makeBossTemplates();
                      });
                    }});
  return jobs;
}

void loadBattleResources() {
  loadMenuResources();
  for (const auto& job : menuAfterFirstFrame()) runNow(job);
  for (const auto& job : battlePreparation()) runNow(job);
}

void loadResources() {
  PictureList backgrounds;
  for (int i = 0; i < art::kBackgrounds; ++i) append(backgrounds, fullBackground(i));
  if (auto job = paintJob("backgrounds", backgrounds); job.work) runNow(job);
  loadBattleResources();
}

}  // namespace content
