// The engine showcase (`vantorel --demo`): kit-drawn sprites, a trail, an animation whose event
// plays a sound, labels, buttons, a panel that opens and closes, and the joystick moving a plane.
#include <cmath>
#include <string>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/render.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/content/UiBuilder.h"
#include "game/scenes/SceneBackground.h"

namespace content {
namespace {

// Steers the plane from the joystick and counts the animation's events.
class DemoPilot : public eng::Script<DemoPilot> {
 public:
  // The scene adds this script to two objects and fills different fields on each: the boss's copy
  // gets status and chime, the plane's copy gets stick. Each use therefore checks its reference
  // first, and an unset one just skips that part of the work.
  eng::Ref<eng::ui::Joystick> stick;
  eng::Ref<eng::ui::Text> status;
  eng::Ref<eng::AudioSource> chime;
  int beats = 0;

  void update() override {
    if (!stick) return;
    eng::Vec3 p = transform().position();
    // Scaling by the frame time makes the speed independent of the frame rate: a stick reading of
    // 1 over a 0.02 s frame moves the plane 0.08 units. The clamp stops it 2.3 units either side
    // of the centre.
    p.x = eng::clampf(p.x + stick->horizontal() * 4.0f * eng::Time::deltaTime(), -2.3f, 2.3f);
    transform().setPosition(p);
  }
  void Beat() {
    ++beats;
    if (chime) chime->play();
    if (status) status->setText("Animation events: " + std::to_string(beats));
  }
  // Turns the event's name into a call. The key must match the string given to addEvent in
  // buildDemoScene, or the beat never reaches Beat().
  bool callMethod(std::string_view name) override {
    return eng::callNamed(this, name, {{"Beat", &DemoPilot::Beat}});
  }
};

}  // namespace

void buildDemoScene(eng::Scene& scene) {
  // Comes first because the trail materials below are looked up by name and must already be
  // registered. sprite() and clip() can make a missing piece on demand; the material lookups have
  // no such fallback here.
  loadResources();
  auto& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 0, -10});
  auto* camera = cam.addComponent<eng::Camera>();
  camera->setOrthographicSize(5);
  camera->setBarFillOrder(-100);

  auto& bg = scene.createObject("Background");
  auto* bgr = bg.addComponent<eng::SpriteRenderer>();
  bgr->setSprite(sprite(SceneBackground::pictureName(SceneBackground::kCount - 1)));
  bgr->setSortingOrder(-100);

  // A boss circling on an animation; its event at the top of each loop plays a chime.
  auto& boss = scene.createObject("Boss");
  // The same point as the path's first key, where both sines are 0.
  boss.transform().setLocalPosition({0, 1.9f, 0});
  auto* bsr = boss.addComponent<eng::SpriteRenderer>();
  bsr->setSprite(sprite("boss3"));
  auto circle = std::make_shared<eng::AnimationClip>("circle", 4.0f, true);
  auto& t = circle->track();
  // Seventeen keys for sixteen steps: the last, at 4.0 s, has the angle of a full turn and so
  // repeats the first position, which lets the loop close without a jump. Doubling the angle for y
  // makes a figure of eight on its side: i = 2 gives about (0.85, 2.3), i = 4 gives (1.2, 1.9).
  for (int i = 0; i <= 16; ++i) {
    float a = float(i) / 16 * 6.2831853f;
    t.localPosition.push_back(
        {4.0f * float(i) / 16, {1.2f * std::sin(a), 1.9f + 0.4f * std::sin(2 * a), 0}});
  }
  circle->addEvent(0.05f, "Beat");
  auto* anim = boss.addComponent<eng::Animator>();
  anim->addState("circle", circle);
  anim->setDefaultState("circle");
  auto* trail = boss.addComponent<eng::TrailRenderer>();
  trail->setTime(0.8f);
  trail->setStartWidth(0.5f);
  trail->setMaterial(eng::Resources::load<eng::Material>("violetMaterial"));

  // Stars and pickups on show.
  for (int i = 0; i < 4; ++i) {
    auto& p = scene.createObject("power" + std::to_string(i + 1));
    // The four stand at x = -1.8, -0.6, 0.6 and 1.8.
    p.transform().setLocalPosition({-1.8f + 1.2f * float(i), 0.2f, 0});
    p.addComponent<eng::SpriteRenderer>()->setSprite(sprite("powerUp" + std::to_string(i + 1)));
  }
  auto& star = scene.createObject("star");
  star.transform().setLocalPosition({0, -0.9f, 0});
  star.addComponent<eng::SpriteRenderer>()->setSprite(sprite("star"));

  // The player's plane follows the joystick.
  auto& plane = scene.createObject("Plane");
  plane.transform().setLocalPosition({0, -2.3f, 0});
  plane.addComponent<eng::SpriteRenderer>()->setSprite(sprite("plane3"));
  auto* planeTrail = plane.addComponent<eng::TrailRenderer>();
  planeTrail->setTime(0.35f);
  planeTrail->setStartWidth(0.35f);
  planeTrail->setMaterial(eng::Resources::load<eng::Material>("blueMaterial"));
  // The source sits on the plane, but the boss's pilot plays it on each beat; with playOnAwake off
  // it stays silent until then.
  auto* chime = plane.addComponent<eng::AudioSource>();
  chime->clip = clip("sfx_star");
  chime->playOnAwake = false;

  auto& canvas = scene.createObject("Canvas");
  canvas.addComponent<eng::ui::Canvas>();
  canvas.addComponent<eng::ui::RectTransform>()->stretch();
  auto& title = ui::widget(canvas, "title", {0.5f, 1}, {0, -40}, {1000, 120});
  ui::text(title, "VANTOREL ENGINE", 84);
  auto& status = ui::widget(canvas, "status", {0.5f, 1}, {0, -160}, {1000, 80});
  auto& statusText =
      ui::text(status, "Animation events: 0", 52, eng::ui::TextAnchor::Center, false);

  auto& panel = ui::widget(canvas, "panel", {0.5f, 0.5f}, {0, 80}, {820, 520});
  ui::frame(panel);
  auto& panelText = ui::widget(panel, "text", {0.5f, 0.62f}, {0, 0}, {760, 200});
  ui::text(panelText, "A panel over the scene", 60);
  auto& close = ui::button(panel, "close", "Close", {0.5f, 0.22f}, {0, 0}, {420, 140});
  // Both click handlers copy this reference, since they run long after this function's locals have
  // gone.
  eng::Ref<eng::GameObject> panelRef = &panel;
  close.onClick([panelRef] { panelRef->setActive(false); });
  panel.setActive(false);
  // A child of the canvas, not of the panel, so it stays usable while the panel is inactive.
  auto& open = ui::button(canvas, "open", "Panel", {1, 0}, {-40, 460}, {300, 130});
  open.onClick([panelRef] { panelRef->setActive(true); });

  auto& stick = ui::widget(canvas, "fixedJoystick", {0.5f, 0}, {0, 40}, {380, 380});
  ui::image(stick, sprite("joystickBase"), eng::Color(1, 1, 1, 0.8f));
  auto* joystick = stick.addComponent<eng::ui::Joystick>();
  joystick->handleRange = 0.8f;
  auto& handle = ui::widget(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {170, 170});
  ui::image(handle, sprite("joystickHandle"));

  // On the boss, beside the Animator whose event it answers. Its stick stays unset, so update()
  // leaves the boss's position to the animation.
  auto* pilot = boss.addComponent<DemoPilot>();
  pilot->status = &statusText;
  pilot->chime = chime;
  auto* steer = plane.addComponent<DemoPilot>();
  steer->stick = joystick;
}

}  // namespace content
