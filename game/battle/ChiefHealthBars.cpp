/*
 * Looks up the fighting boss and sub-bosses afresh each frame and fits the bars to them, so no foe
 * is remembered between frames. Sub-bosses take bars by their order in the search: when the first
 * stops fighting, the next one moves to the first bar.
 */
#include "game/battle/ChiefHealthBars.h"

#include <algorithm>

#include "eng/engine.h"
#include "eng/render.h"
#include "eng/scene.h"
#include "game/enemies/ChiefScript.h"
#include "game/enemies/SubChiefScript.h"

namespace {
// How far above a sub-boss's picture its bar floats, world units.
constexpr float kAboveEscort = 0.12f;
}  // namespace

float ChiefHealthBars::share(int health, int atFight) {
  // Avoids a division by zero. Otherwise 3 hits left of 12 give 0.25, and the clamp keeps health
  // below zero or above the start within the bar.
  if (atFight <= 0) return 0;
  return std::clamp(float(health) / float(atFight), 0.0f, 1.0f);
}

void ChiefHealthBars::show(Bar& bar, bool shown, float share) {
  if (!bar.root) return;
  if (bar.root->activeSelf() != shown) bar.root->setActive(shown);
  if (shown && bar.fill) bar.fill->sizeDelta.x = bar.fullWidth * share;
}

// Late, once the sub-bosses have moved (they fall at their defeat).
void ChiefHealthBars::lateUpdate() {
  eng::Scene& scene = eng::activeScene();
  ChiefScript* boss = nullptr;
  for (ChiefScript* c : scene.findObjectsOfType<ChiefScript>())
    if (c->fighting()) boss = c;
  show(chief, boss != nullptr, boss ? share(boss->chiefhealth, boss->healthAtFight()) : 0);

  std::vector<SubChiefScript*> fighting;
  for (SubChiefScript* s : scene.findObjectsOfType<SubChiefScript>())
    if (s->fighting()) fighting.push_back(s);
  const eng::Camera* camera = eng::Camera::main();
  const eng::Vec2 view{float(eng::Screen::width()), float(eng::Screen::height())};
  for (size_t i = 0; i < escorts.size(); ++i) {
    Bar& bar = escorts[i];
    // Surplus bars get no foe and are hidden. So are all of them without a camera or with an empty
    // screen, which also protects the divisions by view below.
    SubChiefScript* foe = i < fighting.size() && camera && view.x > 0 && view.y > 0 ? fighting[i] : nullptr;
    show(bar, foe != nullptr, foe ? share(foe->chiefhealth, foe->healthAtFight()) : 0);
    if (!foe || !bar.root) continue;
    eng::Vec3 top = foe->transform().position();
    if (auto* sr = foe->getComponent<eng::SpriteRenderer>()) {
      const eng::Bounds b = sr->bounds();
      top = {b.center.x, b.center.y + b.extents.y + kAboveEscort, top.z};
    }
    // Screen pixels from the bottom-left corner, as the canvas's reference pixels are.
    const eng::Vec3 at = camera->worldToScreenPoint(top);
    // Scales by share of the screen: a point halfway across lands at half the reference width,
    // whatever the real pixel width.
    if (auto* rt = bar.root->getComponent<eng::ui::RectTransform>())
      rt->anchoredPosition = {at.x * eng::ui::kReferenceResolution.x / view.x,
                              at.y * eng::ui::kReferenceResolution.y / view.y};
  }
}
