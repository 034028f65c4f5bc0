// The battle: camera with the spawner and the sound catalogue, the player's plane, the joystick,
// the counters, the level banner, the pause button and the score, pause and exit panels.
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/battle/BoundariesX.h"
#include "game/battle/ChiefHealthBars.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/FlightHint.h"
#include "game/battle/HitMoment.h"
#include "game/battle/LevelLabel.h"
#include "game/battle/LivesDisplay.h"
#include "game/battle/PlayerScript.h"
#include "game/battle/firingButton.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/content/ScorePanel.h"
#include "game/content/UiBuilder.h"
#include "game/content/art/Art.h"
#include "game/progress/CreateStars.h"
#include "game/progress/KeepScore.h"
#include "game/scenes/BackgroundScript.h"
#include "game/scenes/DesactivarPanel.h"
#include "game/scenes/PauseButton.h"
#include "game/scenes/SceneBackground.h"

namespace content {
namespace {

// Where a thumb steers: the lower part of the view, clear of the counters, the lives and the
// pause button above it. A finger put down anywhere on it brings the stick there, and holding it
// steers and fires; the stick rests at the bottom in the middle.
constexpr float kSteerAreaHeight = 1060;

// The area goes with its stick: a battle whose stick is put away (a run being watched steers
// itself) takes no thumb there either, and leaves the bottom of the view to what replaces it.
class AreaFollowsStick : public eng::Script<AreaFollowsStick> {
 public:
  eng::Ref<eng::GameObject> stick;

  void update() override {
    if (stick && !stick->activeSelf()) gameObject().setActive(false);
  }
};

eng::GameObject& makeStick(eng::GameObject& canvas) {
  auto& area = ui::widget(canvas, "joystickArea", {0.5f, 0}, {0, 0}, {0, kSteerAreaHeight});
  auto* rect = area.getComponent<eng::ui::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0};
  // Takes the presses, draws nothing.
  ui::image(area, nullptr, eng::Color(1, 1, 1, 0));
  auto& stick = ui::widget(area, "fixedJoystick", {0.5f, 0}, {0, 40}, {380, 380});
  ui::image(stick, sprite("joystickBase"), eng::Color(1, 1, 1, 0.8f)).raycastTarget = false;
  auto& handle = ui::widget(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {170, 170});
  ui::image(handle, sprite("joystickHandle"), eng::Color(1, 1, 1, 0.9f)).raycastTarget = false;
  auto* joystick = area.addComponent<eng::ui::Joystick>();
  joystick->deadZone = 0.08f;
  joystick->handleRange = 0.8f;
  joystick->ring = &stick;
  area.addComponent<firingButton>();
  area.addComponent<AreaFollowsStick>()->stick = &stick;
  return area;
}

// Shows each counter's backing plate exactly while its label is shown.
class PlatesFollowCounters : public eng::Script<PlatesFollowCounters> {
 public:
  std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<eng::GameObject>>> pairs;

  void lateUpdate() override {
    for (auto& [plate, label] : pairs)
      if (plate && label && plate->activeSelf() != label->activeSelf())
        plate->setActive(label->activeSelf());
  }
};

using eng::Vec2;
using eng::Vec3;

constexpr int kBackgroundOrder = -100;

// The battle catalogue's sources, in the order the catalogue addresses them.
constexpr struct {
  const char* clip;
  bool loop;
  float volume;
} kBattleSources[] = {
    {"music_boss", true, 0.55f},        {"sfx_laser", false, 0.35f},
    {"sfx_damage", false, 0.8f},        {"sfx_star", false, 0.8f},
    {"sfx_boss_flying", false, 0.9f},   {"music_battle", true, 0.55f},
    {"sfx_power_up", false, 0.8f},      {"sfx_click", false, 0.7f},
    {"sfx_explosion_one", false, 0.7f}, {"sfx_explosion_two", false, 0.7f},
};

eng::GameObject& makeCamera(eng::Scene& scene, eng::GameObject& banner, eng::ui::Text& bannerText) {
  auto& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 0, -10});
  auto* camera = cam.addComponent<eng::Camera>();
  camera->setOrthographicSize(5);
  camera->setBackgroundColor(eng::Color::rgb8(0x0b1830));
  camera->setBarFillOrder(kBackgroundOrder);  // taller or wider screens see more of the sky
  for (const auto& s : kBattleSources) {
    auto* src = cam.addComponent<eng::AudioSource>();
    src->clip = clip(s.clip);
    src->loop = s.loop;
    src->volume = s.volume;
    src->playOnAwake = false;
  }
  cam.addComponent<GameSound>()->sceneNumber = 1;
  auto* spawner = cam.addComponent<CreateEnemies>();
  spawner->enemyPlanePrefab = eng::Resources::load<eng::Prefab>("Enemy");
  for (int i = 0; i < 10; ++i)
    spawner->possibleEnemies[size_t(i)] = sprite(names::kPlane + std::to_string(i));
  spawner->possibleEnemyProyectile.clear();
  for (int i = 0; i <= 12; ++i)
    spawner->possibleEnemyProyectile.push_back(sprite(names::kEnemyBullet + std::to_string(i)));
  spawner->panelNivel = &banner;
  spawner->txtNivel = &bannerText;
  return cam;
}

// Two copies of the picture, the second one wrap length above the first, scroll down as a strip.
// The strip starts one wrap length below the centre, so that its offset of 0 to 10 units always
// leaves the view covered.
void makeBackground(eng::Scene& scene) {
  auto& bg = scene.createObject("Background");
  bg.transform().setLocalPosition({0, -BackgroundScript::kWrapLength, 0});
  auto& copy = bg.createChild("backgroundChild");
  copy.transform().setLocalPosition({0, BackgroundScript::kWrapLength, 0});
  // The picture chosen in the menu (the only one the battle paints); BackgroundScript says so when
  // it is missing.
  const std::string chosen = SceneBackground::chosenPictureName();
  eng::SpritePtr picture;
  if (!chosen.empty()) picture = sprite(chosen);
  for (eng::GameObject* o : {&bg, &copy}) {
    auto* sr = o->addComponent<eng::SpriteRenderer>();
    sr->setSprite(picture);
    sr->setSortingOrder(kBackgroundOrder);
  }
  bg.addComponent<BackgroundScript>();
}

// Under the star counter; the score panel, built later, covers it at the end of a run.
PauseButton& makePauseButton(eng::GameObject& canvas) {
  auto& o = ui::widget(canvas, "btnPause", {1, 1}, {-88, -200}, {140, 140});
  ui::image(o, sprite("pauseIcon"));
  o.addComponent<eng::ui::Button>()->onClickSend(&o, "pausarJuego");
  return *o.addComponent<PauseButton>();
}

eng::GameObject& makePlayer(eng::Scene& scene) {
  auto& plane = scene.createObject("Player");
  plane.setTag("Player");
  plane.transform().setLocalPosition({0, -2.3f, 0});
  auto* sr = plane.addComponent<eng::SpriteRenderer>();
  sr->setSprite(sprite("plane0"));
  sr->setSortingOrder(15);
  auto* rb = plane.addComponent<eng::Rigidbody2D>();
  rb->setGravityScale(0);
  rb->setConstraints(eng::RigidbodyConstraints::FreezePositionY |
                     eng::RigidbodyConstraints::FreezeRotation);
  plane.addComponent<eng::BoxCollider2D>()->setSize({0.8f, 0.8f});
  auto& shield = plane.createChild("defShield");
  auto* ssr = shield.addComponent<eng::SpriteRenderer>();
  ssr->setSprite(sprite("shield"));
  ssr->setSortingOrder(16);
  shield.setActive(false);
  auto* player = plane.addComponent<PlayerScript>();
  for (int t = 0; t < 5; ++t)
    player->sprites[size_t(t)] = sprite(names::kBullet + std::to_string(t));
  player->defShield = &shield;
  plane.addComponent<BoundariesX>();
  return plane;
}

// The lives under the score: six slots, of which the starting four always show, full or lost.
void makeLives(eng::GameObject& canvas) {
  auto& row = ui::widget(canvas, "imgLives", {0, 1}, {48, -170}, {560, 84});
  auto* lives = row.addComponent<LivesDisplay>();
  lives->fullHeart = sprite("heartFull");
  lives->emptyHeart = sprite("heartEmpty");
  for (int i = 0; i < 6; ++i) {
    auto& slot = ui::widget(row, "imgLife" + std::to_string(i + 1), {0, 0.5f},
                            {42 + 80 * float(i), 0}, {76, 76});
    auto& heart = ui::image(slot, lives->fullHeart);
    heart.raycastTarget = false;
    heart.preserveAspect = true;
    lives->hearts.push_back(&heart);
  }
  auto& more = ui::widget(row, "txtLivesMore", {0, 0.5f}, {560, 0}, {120, 84});
  auto& moreText = ui::text(more, "", 56, eng::ui::TextAnchor::Left);
  moreText.raycastTarget = false;
  lives->extra = &moreText;
  more.setActive(false);
}

// The level, small, under the lives.
void makeLevelLabel(eng::GameObject& canvas) {
  auto& o = ui::widget(canvas, "txtLevel", {0, 1}, {52, -262}, {420, 64});
  auto& label = ui::text(o, LevelLabel::textFor(0), 44, eng::ui::TextAnchor::Left);
  label.outline = true;
  label.outlineWidth = 5;
  label.raycastTarget = false;
  o.addComponent<LevelLabel>()->label = &label;
}

// A health bar: a dark plate, a darker track and the fill that shrinks from the right.
ChiefHealthBars::Bar healthBar(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor,
                               eng::Vec2 at, eng::Vec2 size, float inset, unsigned fillRgb) {
  auto& root = ui::widget(parent, name, anchor, at, size);
  ui::image(root, sprite("hudPlate")).raycastTarget = false;
  const eng::Vec2 track{size.x - 2 * inset, size.y - 2 * inset};
  auto& back = ui::widget(root, name + "Track", {0.5f, 0.5f}, {0, 0}, track);
  ui::image(back, nullptr, eng::Color::rgb8(0x3a0e0c, 0.9f)).raycastTarget = false;
  auto& fill = ui::widget(back, name + "Fill", {0, 0.5f}, {0, 0}, track);
  ui::image(fill, nullptr, eng::Color::rgb8(fillRgb)).raycastTarget = false;
  root.setActive(false);
  return {&root, fill.getComponent<eng::ui::RectTransform>(), track.x};
}

// The boss's bar where the counters were, which it hides while it fights; a small one for each
// sub-boss, placed over it as it fights.
void makeHealthBars(eng::GameObject& canvas) {
  auto* bars = canvas.addComponent<ChiefHealthBars>();
  bars->chief =
      healthBar(canvas, "panelChiefHealth", {0.5f, 1}, {0, -40}, {760, 96}, 24, 0xff4a36);
  auto& caption = ui::widget(*bars->chief.root, "txtChiefHealth", {0.5f, 0.5f}, {0, 0}, {700, 60});
  auto& words = ui::text(caption, "BOSS", 40);
  words.outline = true;
  words.outlineWidth = 5;
  words.raycastTarget = false;
  for (int i = 1; i <= 2; ++i) {
    auto bar = healthBar(canvas, "panelEscortHealth" + std::to_string(i), {0, 0}, {0, 0},
                         {230, 44}, 12, 0xffa03c);
    bar.root->getComponent<eng::ui::RectTransform>()->pivot = {0.5f, 0};
    bars->escorts.push_back(bar);
  }
}

// Hides the hint's plate and words while a panel covers the battle: the plate is wider than the
// panels' frames and would show at both sides of them. Only the drawing stops; the hint keeps
// its own time.
class HintUnderPanels : public eng::Script<HintUnderPanels> {
 public:
  eng::Ref<eng::ui::Image> plate;
  eng::Ref<eng::ui::Text> label;
  std::vector<eng::Ref<eng::ui::Text>> arrows;
  std::vector<eng::Ref<eng::GameObject>> panels;

  void update() override {
    bool covered = false;
    for (const auto& p : panels)
      if (p && p->activeSelf()) covered = true;
    if (plate) plate->setEnabled(!covered);
    if (label) label->setEnabled(!covered);
    for (const auto& a : arrows)
      if (a) a->setEnabled(!covered);
  }
};

// Above the plane, on a dark plate, with arrows either side of it down to where a thumb steers,
// until the player has steered. Part of that area, which it lies in and points at.
HintUnderPanels& makeHint(eng::GameObject& steerArea) {
  auto& hint = ui::widget(steerArea, "panelHint", {0.5f, 0}, {0, 560}, {940, 300});
  auto& plateObj = ui::widget(hint, "imgHintPlate", {0.5f, 1}, {0, 0}, {940, 150});
  // The counters' rounded plate, a little darker so the words read over bright islands.
  auto& plate = ui::image(plateObj, sprite("hudPlate"), eng::Color(1, 1, 1, 0.95f));
  plate.raycastTarget = false;
  auto& words = ui::widget(plateObj, "txtHint", {0.5f, 0.5f}, {0, 0}, {900, 140});
  auto& text = ui::text(words, FlightHint::kText, 54);
  text.raycastTarget = false;
  auto* behaviour = hint.addComponent<FlightHint>();
  behaviour->plate = &plate;
  behaviour->label = &text;
  auto* hide = hint.addComponent<HintUnderPanels>();
  hide->plate = &plate;
  hide->label = &text;
  // Clear of the plane, which starts in the middle.
  for (float side : {-1.0f, 1.0f}) {
    auto& arrow = ui::widget(hint, side < 0 ? "txtHintArrowLeft" : "txtHintArrowRight", {0.5f, 0},
                             {side * 330, 0}, {160, 130});
    auto& arrowText = ui::text(arrow, "\u2193", 120);
    arrowText.outline = true;
    arrowText.outlineWidth = 6;
    arrowText.raycastTarget = false;
    behaviour->pointers.push_back(&arrowText);
    hide->arrows.push_back(&arrowText);
  }
  return *hide;
}

// The red flush of a hit over the whole battle; it never takes a touch.
eng::ui::Image& makeHitFlash(eng::GameObject& canvas) {
  auto& o = ui::widget(canvas, "imgHitFlash", {0.5f, 0.5f}, {0, 0}, {0, 0});
  o.getComponent<eng::ui::RectTransform>()->stretch();
  auto& flash = ui::image(o, nullptr, eng::Color(0.9f, 0.08f, 0.05f, 0));
  flash.raycastTarget = false;
  o.setActive(false);
  return flash;
}

std::shared_ptr<eng::AnimationClip> pulseClip() {
  auto c = std::make_shared<eng::AnimationClip>("pulse", 0.3f, false);
  auto& t = c->track();
  t.localScale = {{0, {1, 1, 1}}, {0.1f, {1.35f, 1.35f, 1}}, {0.3f, {1, 1, 1}}};
  return c;
}

std::shared_ptr<eng::AnimationClip> bannerClip() {
  auto c = std::make_shared<eng::AnimationClip>("banner", 2.2f, false);
  auto& t = c->track();
  t.localScale = {{0, {0.2f, 0.2f, 1}},
                  {0.18f, {1.12f, 1.12f, 1}},
                  {0.3f, {1, 1, 1}},
                  {1.9f, {1, 1, 1}},
                  {2.2f, {1.1f, 0.0f, 1}}};
  c->addEvent(2.2f, "desactivarPanel");
  return c;
}

}  // namespace

void buildBattleScene(eng::Scene& scene) {
  loadBattleResources();
  makeBackground(scene);

  auto& canvasObj = scene.createObject("Canvas");
  canvasObj.addComponent<eng::ui::Canvas>();
  canvasObj.addComponent<eng::ui::RectTransform>()->stretch();
  // Under every widget, so the counters stay readable through it.
  auto& hitFlash = makeHitFlash(canvasObj);

  // Counters at the top: score on the left, stars on the right, each on a dark plate with a
  // thick outline so that they read over ice, desert and stars alike.
  auto plate = [&](const char* name, Vec2 anchor, Vec2 at, Vec2 size) -> eng::GameObject& {
    auto& o = ui::widget(canvasObj, name, anchor, at, size);
    ui::image(o, sprite("hudPlate")).raycastTarget = false;
    return o;
  };
  auto& scorePlate = plate("scorePlate", {0, 1}, {20, -24}, {440, 144});
  auto& starPlate = plate("starPlate", {1, 1}, {-20, -24}, {330, 144});
  auto& score = ui::widget(canvasObj, "txtScore", {0, 1}, {48, -36}, {520, 120});
  auto& scoreText = ui::text(score, "0", 92, eng::ui::TextAnchor::Left);
  scoreText.outlineWidth = 7;
  scoreText.raycastTarget = false;
  auto* pulse = score.addComponent<eng::Animator>();
  pulse->addState("pulse", pulseClip());
  pulse->setDefaultState("pulse");
  auto& starIcon = ui::widget(canvasObj, "imgStars", {1, 1}, {-200, -46}, {100, 100});
  ui::image(starIcon, sprite("starIcon"));
  auto& stars = ui::widget(canvasObj, "txtStarScore", {1, 1}, {-44, -36}, {150, 120});
  auto& starsText = ui::text(stars, "0", 80, eng::ui::TextAnchor::Right);
  starsText.outlineWidth = 7;
  starsText.raycastTarget = false;
  // A boss hides the counters while it fights; their plates go with them.
  auto* plates = canvasObj.addComponent<PlatesFollowCounters>();
  plates->pairs = {{&scorePlate, &score}, {&starPlate, &stars}};

  // The level banner, hidden until a level starts; its animation hides it again.
  auto& banner = ui::widget(canvasObj, "panelNivel", {0.5f, 0.62f}, {0, 0}, {780, 230});
  // Only shown: a thumb steering under it still reaches the stick.
  ui::frame(banner).raycastTarget = false;
  auto& bannerLabel = ui::widget(banner, "txtNivel", {0.5f, 0.5f}, {0, 0}, {780, 230});
  auto& bannerText = ui::text(bannerLabel, "Level 1", 104);
  bannerText.outlineWidth = 7;
  auto* bannerAnim = banner.addComponent<eng::Animator>();
  bannerAnim->addState("banner", bannerClip());
  bannerAnim->setDefaultState("banner");
  banner.addComponent<DesactivarPanel>()->panelNivel = &banner;
  banner.setActive(false);

  auto& steerArea = makeStick(canvasObj);
  makeLives(canvasObj);
  makeLevelLabel(canvasObj);
  makeHealthBars(canvasObj);
  HintUnderPanels& hint = makeHint(steerArea);

  auto& pause = makePauseButton(canvasObj);
  auto& camera = makeCamera(scene, banner, bannerText);
  camera.addComponent<HitMoment>()->flash = &hitFlash;
  auto& player = makePlayer(scene);
  player.getComponent<PlayerScript>()->panelScore = &buildScorePanel(canvasObj);
  // Over everything, the score panel included.
  pause.panel = &buildPausePanel(canvasObj);
  auto& exitPanel = buildExitPanel(canvasObj, pause.panel.get());
  hint.panels = {pause.panel.get(), &exitPanel,
                 player.getComponent<PlayerScript>()->panelScore.get()};

  auto& keeper = scene.createObject("KeepScore");
  auto* keep = keeper.addComponent<KeepScore>();
  keep->txttotalScore = &scoreText;
  keep->txtstarScore = &starsText;

  auto& starSpawner = scene.createObject("CreateStars");
  starSpawner.addComponent<CreateStars>()->starPrefab = eng::Resources::load<eng::Prefab>("Star");
}

}  // namespace content
