#include "game/content/Bosses.h"

#include <cmath>
#include <memory>
#include <string>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "game/content/GameResources.h"
#include "game/enemies/ChiefScript.h"
#include "game/enemies/SubChiefScript.h"

namespace content {
namespace {

// Drawn over the regular planes (10); escorts over their boss, trails under both.
constexpr int kTrailOrder = 9;
constexpr int kChiefOrder = 11;
constexpr int kEscortOrder = 12;

// Where every entry begins: above the top of the screen (y 5).
constexpr float kEntryHeight = 7.5f;
// The escorts' columns, clear of the screen's sides (x 2.81) by a little more than half their
// width.
constexpr float kEscortX = 1.95f;
// How far below the boss the escorts fly, so the boss's shots and theirs never cross a body.
constexpr float kEscortDrop = 1.5f;

struct ChiefDesign {
  int health;
  float speed;
  float fightHeight;
  float startX;  // where the entry begins, at kEntryHeight
  float sway;    // sideways bulge of the entry path
  float entrySeconds;
  const char* trail;
  int escortLook;  // sub-boss picture 1..3; 0 for none
  int escortHealth;
};

// One row per boss, in the order the levels summon them (levels 2 to 11). The first takes 18
// hits: under 15 s of steady fire with the basic bullet (one every 0.8 s).
constexpr ChiefDesign kChiefs[] = {
    {18, 1.5f, 3.0f, 0.0f, 0.0f, 3.0f, "redMaterial", 0, 0},
    {24, 1.5f, 3.1f, -1.6f, 0.8f, 3.2f, "blueMaterial", 0, 0},
    {30, 1.6f, 2.9f, 1.6f, -0.8f, 3.2f, "greenMaterial", 0, 0},
    {36, 1.7f, 3.0f, 0.0f, 1.2f, 3.4f, "violetMaterial", 1, 8},
    {42, 1.8f, 3.2f, -2.0f, 0.6f, 3.4f, "redMaterial", 1, 9},
    {48, 1.9f, 2.8f, 2.0f, -0.6f, 3.4f, "yellowMaterial", 2, 10},
    {54, 2.0f, 3.1f, 0.0f, -1.2f, 3.6f, "blueMaterial", 2, 11},
    {60, 2.1f, 3.0f, -1.2f, 1.0f, 3.6f, "greenMaterial", 2, 12},
    {66, 2.2f, 2.9f, 1.2f, -1.0f, 3.8f, "violetMaterial", 3, 13},
    {72, 2.4f, 3.2f, 0.0f, 1.4f, 4.0f, "redMaterial", 3, 14},
};

// Lets go of a holder once the boss and its escorts have all gone.
class EscortHolder : public eng::Script<EscortHolder> {
 public:
  void update() override {
    if (gameObject().children().empty()) eng::destroy(&gameObject());
  }
};

// A fly-in from `from` to `to`, decelerating as it arrives, bulging `sway` sideways on the way.
// It waits at `from` until `delay` and arrives at `delay + seconds`; the three entry events fall
// early, shortly before the end and at the end.
std::shared_ptr<eng::AnimationClip> entryClip(eng::Vec2 from, eng::Vec2 to, float sway, float delay,
                                              float seconds) {
  const float length = delay + seconds;
  auto clip = std::make_shared<eng::AnimationClip>("entry", length, false);
  auto& keys = clip->track().localPosition;
  keys.push_back({0, {from.x, from.y, 0}});
  constexpr int kSteps = 12;
  constexpr float kPi = 3.14159265f;
  for (int i = 1; i <= kSteps; ++i) {
    const float u = float(i) / kSteps;
    const float descent = 1 - (1 - u) * (1 - u);
    const float across = u * u * (3 - 2 * u);
    const float x = from.x + (to.x - from.x) * across + sway * eng::sinRad(kPi * u);
    const float y = from.y + (to.y - from.y) * descent;
    keys.push_back({delay + seconds * u, {x, y, 0}});
  }
  clip->addEvent(delay + 0.1f, "StartSound");
  clip->addEvent(length - 0.4f, "DeactivateTrail");
  clip->addEvent(length, "StartFighting");
  return clip;
}

// Sprite, still body, a collider that waits for the fight, trail and entry: what a boss and a
// sub-boss share. The collider is a trigger so that falling planes pass through instead of
// piling up on a body that does not give way, and it stays clear of the point below the body
// where the shots appear.
void dress(eng::GameObject& o, const eng::SpritePtr& look, int order, unsigned frozen, float drag,
           float maxBoxHeight, const char* trail, float trailWidth,
           std::shared_ptr<eng::AnimationClip> entry, eng::Vec2 start) {
  o.transform().setLocalPosition({start.x, start.y, 0});
  auto* sr = o.addComponent<eng::SpriteRenderer>(look);
  sr->setSortingOrder(order);
  auto* rb = o.addComponent<eng::Rigidbody2D>();
  rb->setBodyType(eng::BodyType::Dynamic);
  rb->setGravityScale(0);
  rb->setConstraints(frozen);
  // At the defeat the fall is slowed enough for the explosion chain to stay on screen.
  rb->setDrag(drag);
  auto* box = o.addComponent<eng::BoxCollider2D>();
  const float w = look ? look->width() : 1.0f;
  const float h = look ? look->height() : 1.0f;
  box->setSize({0.8f * w, std::fmin(0.72f * h, maxBoxHeight)});
  box->setTrigger(true);
  box->setEnabled(false);
  auto* t = o.addComponent<eng::TrailRenderer>();
  t->setTime(0.6f);
  t->setStartWidth(trailWidth);
  t->setEndWidth(0);
  t->setMaterial(eng::Resources::load<eng::Material>(trail));
  t->setSortingOrder(kTrailOrder);
  auto* anim = o.addComponent<eng::Animator>();
  anim->addState("entry", std::move(entry));
  anim->setDefaultState("entry");
}

void makeChief(int n, const ChiefDesign& d) {
  const std::string name = n == 1 ? "MainEnemy" : "MainEnemy" + std::to_string(n);
  auto prefab = eng::Resources::addPrefab(name);
  eng::GameObject& root = prefab->root();
  const bool escorted = d.escortLook > 0;
  eng::GameObject& chief = escorted ? root.createChild(kChiefChild) : root;
  if (escorted) root.addComponent<EscortHolder>();

  chief.setTag("MainEnemy");
  const eng::Vec2 start{d.startX, kEntryHeight};
  const eng::Vec2 post{0, d.fightHeight};
  // Shots leave 1.0 below the boss; the box's lower edge stays above the top of a shot there.
  dress(chief, sprite("boss" + std::to_string(n)), kChiefOrder,
        eng::RigidbodyConstraints::FreezePositionY | eng::RigidbodyConstraints::FreezeRotation,
        2.0f, 1.5f, d.trail, 1.1f, entryClip(start, post, d.sway, 0, d.entrySeconds), start);
  auto* script = chief.addComponent<ChiefScript>();
  script->chiefhealth = d.health;
  script->speed = d.speed;
  if (!escorted) return;

  const eng::SpritePtr look = sprite("subBoss" + std::to_string(d.escortLook));
  for (int side : {-1, 1}) {
    eng::GameObject& escort = root.createChild(side < 0 ? "SubChiefLeft" : "SubChiefRight");
    const eng::Vec2 from{side * 2.6f, kEntryHeight};
    const eng::Vec2 to{side * kEscortX, d.fightHeight - kEscortDrop};
    // They set off a little after the boss and are ready just before it.
    const float delay = 0.5f;
    const float seconds = d.entrySeconds - 0.2f - delay;
    // Their shots leave 0.9 below them.
    dress(escort, look, kEscortOrder, eng::RigidbodyConstraints::FreezeAll, 1.5f, 1.3f, d.trail,
          0.55f, entryClip(from, to, -side * 0.5f, delay, seconds), from);
    escort.addComponent<SubChiefScript>()->chiefhealth = d.escortHealth;
  }
}

}  // namespace

void makeBossTemplates() {
  int n = 1;
  for (const ChiefDesign& d : kChiefs) makeChief(n++, d);
}

}  // namespace content
