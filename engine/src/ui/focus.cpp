#include "eng/focus.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "eng/game_object.h"
#include "eng/graphics.h"
#include "eng/input.h"
#include "eng/scene.h"
#include "eng/ui.h"
#include "ui/layout.h"

namespace eng::ui {
namespace {

// How far a pad's stick must lean to move the ring one step.
constexpr float kAxisStep = 0.5f;

bool hasLiveBehaviour(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->isActiveAndEnabled()) return true;
  return false;
}

// Whether a tap at the middle of the object's rectangle would reach the object: what the tap hits
// hands it to the first object above with a live behaviour, as the UISystem routes pointers.
bool tappable(const UISystem& ui, Scene& scene, const GameObject& object, Rect rect) {
  for (GameObject* o = ui.hitTest(scene, rect.center()); o; o = o->parent())
    if (hasLiveBehaviour(*o)) return o == &object;
  return false;
}

Vec2 direction() {
  if (Input::getKeyDown(Key::Left)) return {-1, 0};
  if (Input::getKeyDown(Key::Right)) return {1, 0};
  if (Input::getKeyDown(Key::Up)) return {0, -1};  // screen y grows downward
  if (Input::getKeyDown(Key::Down)) return {0, 1};
  return {0, 0};
}

}  // namespace

FocusSystem::FocusSystem() : alive_(std::make_shared<int>(0)) {}
FocusSystem::~FocusSystem() = default;

GameObject* FocusSystem::focused() const {
  return showing_ ? focused_.get() : nullptr;
}

// The buttons a tap could reach now, of the top panel when one covers the view. A panel is a
// child of a canvas's root; it covers the view when its rectangle is the whole view and a picture
// of its own takes pointers. The top one is the last drawn of those holding a reachable button:
// a button laid over a panel (the trophy that opens and closes the scores) stays out of its ring.
std::vector<FocusSystem::Candidate> FocusSystem::candidates(Engine& engine, bool& steering) const {
  std::vector<Candidate> out;
  steering = false;
  auto* ui = engine.system<UISystem>();
  if (!ui || !engine.hasScene()) return out;
  Scene& scene = engine.scene();
  const Vec2 view = detail::currentViewSize();
  struct Layer {
    int sortOrder;
    size_t root, child;
    bool covers;
    std::vector<Candidate> buttons;
  };
  std::vector<Layer> layers;
  for (size_t r = 0; r < scene.roots().size(); ++r) {
    GameObject& root = *scene.roots()[r];
    auto* canvas = root.getComponent<Canvas>();
    if (!canvas || !root.activeInHierarchy()) continue;
    for (size_t c = 0; c < root.children().size(); ++c) {
      GameObject& panel = *root.children()[c];
      if (!panel.activeInHierarchy()) continue;
      std::vector<Joystick*> sticks;
      panel.getComponentsInChildren<Joystick>(sticks);
      for (Joystick* j : sticks)
        if (j->isActiveAndEnabled() && tappable(*ui, scene, j->gameObject(), layoutRect(j->gameObject(), view)))
          steering = true;
      Layer layer{canvas->sortOrder, r, c, false, {}};
      std::vector<Button*> buttons;
      panel.getComponentsInChildren<Button>(buttons);
      for (Button* b : buttons) {
        if (!b->isActiveAndEnabled() || !b->interactable()) continue;
        const Rect rect = layoutRect(b->gameObject(), view);
        if (rect.w > 0 && rect.h > 0 && tappable(*ui, scene, b->gameObject(), rect))
          layer.buttons.push_back({&b->gameObject(), rect});
      }
      if (layer.buttons.empty()) continue;
      const Rect area = layoutRect(panel, view);
      const auto* picture = panel.getComponent<Image>();
      layer.covers = picture && picture->enabled() && picture->raycastTarget && area.x <= 1 && area.y <= 1 &&
                     area.x + area.w >= view.x - 1 && area.y + area.h >= view.y - 1;
      layers.push_back(std::move(layer));
    }
  }
  const Layer* top = nullptr;
  for (const Layer& l : layers)
    if (l.covers && (!top || std::tie(l.sortOrder, l.root, l.child) > std::tie(top->sortOrder, top->root, top->child)))
      top = &l;
  for (const Layer& l : layers)
    if (!top || &l == top) out.insert(out.end(), l.buttons.begin(), l.buttons.end());
  return out;
}

void FocusSystem::connect(Engine& engine) {
  if (connected_) return;
  auto* render = engine.system<RenderSystem>();
  if (!render) return;
  connected_ = true;
  std::weak_ptr<int> alive = alive_;
  render->addOverlay([this, alive](Graphics& g) {
    if (alive.expired() || !focused()) return;
    const float t = ringThickness;
    const Rect r = focusedRect_;
    g.strokeRect({r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t}, ringColor, t);
  });
}

void FocusSystem::onInput(Engine& engine) {
  connect(engine);
  for (const Pointer& p : Input::pointers())
    if (p.down && p.id != kPointerId) showing_ = false;

  // A step of the stick counts when it leans past the mark, not for as long as it stays there.
  Vec2 dir = direction();
  const float ax = Input::axis(Axis::Horizontal), ay = Input::axis(Axis::Vertical);
  if (dir.x == 0 && dir.y == 0) {
    if (std::fabs(ax) >= kAxisStep && std::fabs(lastAxis_[0]) < kAxisStep)
      dir = {ax > 0 ? 1.0f : -1.0f, 0};
    else if (std::fabs(ay) >= kAxisStep && std::fabs(lastAxis_[1]) < kAxisStep)
      dir = {0, ay > 0 ? -1.0f : 1.0f};  // the axis's up is the screen's minus y
  }
  lastAxis_[0] = ax, lastAxis_[1] = ay;
  const bool moved = dir.x != 0 || dir.y != 0;
  const bool enter = Input::getKeyDown(Key::Enter);

  // Nothing to look at for a player who uses neither keys nor a pad.
  if (!showing_ && !moved && !enter) return;
  bool steering = false;
  const std::vector<Candidate> all = candidates(engine, steering);
  if (steering || all.empty()) {
    // The arrows fly the plane. The ring goes with them: when a panel comes over the stick (a
    // game over), the press that was meant for the plane must not tap or move anything on it, so
    // the first press there only shows the ring again.
    focused_ = Ref<GameObject>();
    if (steering) showing_ = false;
    return;
  }
  const Candidate* current = nullptr;
  for (const auto& c : all)
    if (c.object == focused_.get()) current = &c;

  if (!showing_ || !current) {
    // The first key only shows the ring, on the button nearest the middle of the view.
    const bool firstKey = !showing_;
    const Vec2 middle = detail::currentViewSize() * 0.5f;
    float best = std::numeric_limits<float>::max();
    for (const auto& c : all)
      if (float d = (c.rect.center() - middle).length(); d < best) best = d, current = &c;
    showing_ = true;
    focused_ = Ref<GameObject>(current->object);
    focusedRect_ = current->rect;
    if (firstKey) return;
  }
  focusedRect_ = current->rect;

  if (moved) {
    // The nearest button that way, straying sideways counting double.
    const Vec2 from = current->rect.center();
    const Candidate* next = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& c : all) {
      if (&c == current) continue;
      const Vec2 d = c.rect.center() - from;
      const float along = d.x * dir.x + d.y * dir.y;
      if (along <= 1) continue;
      const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
      if (float score = along + 2 * aside; score < best) best = score, next = &c;
    }
    if (next) {
      focused_ = Ref<GameObject>(next->object);
      focusedRect_ = next->rect;
    }
  } else if (enter && tap_ == Tap::None) {
    tap_ = Tap::Press;
    tapAt_ = current->rect.center();
  }
}

void FocusSystem::onRender(Engine&) {
  // Fed after the input phase, each edge reaches the next frame's, like a behaviour's.
  if (tap_ == Tap::Press) {
    Input::pointerDown(kPointerId, tapAt_);
    tap_ = Tap::Release;
  } else if (tap_ == Tap::Release) {
    Input::pointerUp(kPointerId, tapAt_);
    tap_ = Tap::None;
  }
}

void FocusSystem::onSceneUnloading(Scene&) {
  focused_ = Ref<GameObject>();
}

}  // namespace eng::ui
