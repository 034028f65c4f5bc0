// Copies, searches, destruction and handles.
#include <gtest/gtest.h>

#include <algorithm>

#include "eng/engine.h"

namespace {

// Carries one handle of each kind plus a plain value, so a single copy shows which members are
// remapped and which are taken over unchanged.
class Holder : public eng::Script<Holder> {
 public:
  eng::Ref<eng::GameObject> target;   // points inside the template: must follow the copy
  eng::Ref<eng::GameObject> outside;  // points outside: must stay
  int value = 0;
};

// Loads an empty scene first, because the tests create objects in it and the free functions such
// as find and instantiate work on the active scene.
struct ObjectsFixture : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  ObjectsFixture() {
    eng::setLogToStderr(false);
    engine.registerScene(0, "s", [](eng::Scene&) {});
    engine.loadSceneNow(0);
  }
  eng::Scene& scene() { return engine.scene(); }
};

using Copies = ObjectsFixture;

TEST_F(Copies, CopyIsWholeAndNamedAfterTheTemplate) {
  // Lives in the scene and not under the prefab's root, which makes it the outside target for the
  // handle below.
  auto& anchor = scene().createObject("anchor");
  eng::Prefab prefab("Enemy");
  auto& root = prefab.root();
  root.setTag("Enemy");
  root.transform().setLocalScale({2, 2, 1});
  auto& wing = root.createChild("wing");
  // Hidden in the template so that the copy shows whether a child's own active flag is carried
  // over.
  wing.setActive(false);
  auto* h = root.addComponent<Holder>();
  h->target = &wing;
  h->outside = &anchor;
  h->value = 7;

  eng::GameObject* a = eng::instantiate(prefab);
  eng::GameObject* b = eng::instantiate(prefab, {1, 2, 0});
  EXPECT_EQ(a->name(), "Enemy(Clone)");
  EXPECT_NE(a->name().find("Enemy"), std::string::npos)
      << "kinds are found by the text inside a name";
  EXPECT_EQ(a->tag(), "Enemy");
  EXPECT_EQ(a->transform().localScale(), (eng::Vec3{2, 2, 1}));
  EXPECT_EQ(b->transform().position(), (eng::Vec3{1, 2, 0}));
  ASSERT_EQ(a->children().size(), 1u);
  EXPECT_FALSE(a->children()[0]->activeSelf());
  auto* ha = a->getComponent<Holder>();
  EXPECT_EQ(ha->value, 7);
  EXPECT_EQ(ha->target.get(), a->children()[0].get()) << "inner handles follow the copy";
  EXPECT_EQ(ha->outside.get(), &anchor) << "outer handles stay";
  // The second copy must point at its own wing; a handle remapped once and then shared would lead
  // to the first copy's child.
  EXPECT_EQ(b->getComponent<Holder>()->target.get(), b->children()[0].get());
}

TEST_F(Copies, ResourcesOfTheWrongKindLoadAsNone) {
  // Resources are shared by the whole process, so the test empties them before and after, and
  // names from other tests cannot answer for it.
  eng::Resources::clear();
  eng::Resources::addPrefab("Proyectile");
  EXPECT_NE(eng::Resources::load<eng::Prefab>("Proyectile"), nullptr);
  EXPECT_EQ(eng::Resources::load<eng::Prefab>("missing"), nullptr);
  // A valid asset of another type: the name is found, but asking for it as a Prefab has to give
  // null and not a wrongly cast pointer.
  struct NotAPrefab : eng::Asset {};
  eng::Resources::add("almaterial", std::make_shared<NotAPrefab>());
  EXPECT_EQ(eng::Resources::load<eng::Prefab>("almaterial"), nullptr);
  eng::Resources::clear();
}

using Searches = ObjectsFixture;

TEST_F(Searches, OnlyActiveObjectsAreFound) {
  auto& a = scene().createObject("txtScore");
  a.setTag("Enemy");
  auto& parent = scene().createObject("panel");
  auto& child = parent.createChild("txtStars");
  child.setTag("Enemy");
  child.addComponent<Holder>();
  EXPECT_EQ(eng::find("txtStars"), &child);
  EXPECT_EQ(eng::findAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(eng::findObjectOfType<Holder>(), child.getComponent<Holder>());

  // The child's own flag stays on; it drops out because an ancestor is inactive. txtScore sits
  // outside the panel, so one tagged object remains.
  parent.setActive(false);  // hides the child through its hierarchy
  EXPECT_EQ(eng::find("txtStars"), nullptr);
  EXPECT_EQ(eng::findWithTag("Enemy"), &a);
  EXPECT_EQ(eng::findAllWithTag("Enemy").size(), 1u);
  EXPECT_EQ(eng::findObjectOfType<Holder>(), nullptr);
  EXPECT_EQ(eng::find("nothing"), nullptr);
}

// A search by a base class must see every subclass, including ones that first join the scene after
// the search was made, and must forget components whose objects were swept.
class Ship : public eng::Behaviour {
 public:
  // Copies are made through this virtual call, so each subclass has to override it. A Fighter that
  // inherited this version would be copied as a plain Ship and lose its type.
  std::unique_ptr<eng::Component> clone() const override { return std::make_unique<Ship>(*this); }
};
class Fighter : public Ship {
 public:
  std::unique_ptr<eng::Component> clone() const override {
    return std::make_unique<Fighter>(*this);
  }
};
class Bomber : public Ship {
 public:
  std::unique_ptr<eng::Component> clone() const override { return std::make_unique<Bomber>(*this); }
};

TEST_F(Searches, TypeSearchesFollowComponentsAsTheyJoinAndLeave) {
  auto& holder = scene().createObject("holder");
  holder.addComponent<Holder>();
  // Asked before any Ship exists, so a remembered empty answer would show up as a failure in the
  // searches further down.
  EXPECT_TRUE(scene().findObjectsOfType<Ship>().empty());

  auto& a = scene().createObject("a");
  auto* fighter = a.addComponent<Fighter>();
  auto* bomber = holder.addComponent<Bomber>();  // onto an object already in the scene
  eng::Prefab prefab("wing");
  prefab.root().createChild("pod").addComponent<Fighter>();
  // The fighter sits on a child, not on the adopted root, so adopting a tree has to make the
  // components of its descendants searchable too.
  eng::GameObject& copy = scene().adopt(prefab.root().cloneTree());
  auto* copied = copy.child("pod")->getComponent<Fighter>();

  auto ships = scene().findObjectsOfType<Ship>();
  // The fighter, the bomber and the copied fighter. The one in the prefab itself is not counted,
  // since the template is not part of the scene.
  EXPECT_EQ(ships.size(), 3u);
  for (Ship* s :
       {static_cast<Ship*>(fighter), static_cast<Ship*>(bomber), static_cast<Ship*>(copied)})
    EXPECT_NE(std::find(ships.begin(), ships.end(), s), ships.end());
  EXPECT_EQ(scene().findObjectsOfType<Bomber>(), std::vector<Bomber*>{bomber});
  EXPECT_EQ(scene().findObjectsOfType<Fighter>().size(), 2u);

  copy.setActive(false);
  // Hiding the copy's root takes the fighter on its pod out of the results, and showing it again
  // brings it back without a new component joining.
  EXPECT_EQ(scene().findObjectsOfType<Fighter>(), std::vector<Fighter*>{fighter});
  copy.setActive(true);

  eng::destroy(&a);
  eng::destroy(&copy);
  // destroy just marks the objects, so both fighters are still found until the frame below removes
  // them.
  EXPECT_EQ(scene().findObjectsOfType<Fighter>().size(), 2u);  // until the sweep
  engine.frame(1.0 / 60);
  EXPECT_TRUE(scene().findObjectsOfType<Fighter>().empty());
  // The bomber sits on another object and survives, so the base class search must drop the two
  // swept fighters and still keep it.
  EXPECT_EQ(scene().findObjectOfType<Ship>(), bomber);

  // A class whose every component left is found again when a new one joins.
  auto* again = scene().createObject("b").addComponent<Fighter>();
  EXPECT_EQ(scene().findObjectOfType<Fighter>(), again);
  EXPECT_EQ(scene().findObjectsOfType<Ship>().size(), 2u);
}

using Destruction = ObjectsFixture;

TEST_F(Destruction, DeferredToTheEndOfTheFrameAndHandlesReadAbsent) {
  auto& victim = scene().createObject("victim");
  auto& kid = victim.createChild("kid");
  // The handles are taken before the request, so they show how an existing Ref changes from
  // present to absent when its object is removed.
  eng::Ref<eng::GameObject> ref = &victim;
  eng::Ref<eng::GameObject> kidRef = &kid;
  eng::destroy(&victim);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_TRUE(victim.destroyRequested());
  engine.frame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kidRef) << "children go with their parent";
  // Using an absent handle throws instead of touching freed memory, so the mistake surfaces where
  // it is made.
  EXPECT_THROW(ref->name(), eng::MissingReference);
  EXPECT_EQ(eng::find("victim"), nullptr);
}

TEST_F(Destruction, AfterADelayOfGameTimeThatPausesWithTimeScale) {
  eng::Ref<eng::GameObject> ref = &scene().createObject("explosion");
  eng::destroy(ref.get(), 1.0f);
  engine.runFor(0.5, 0.02);
  EXPECT_TRUE(ref);
  eng::Time::setTimeScale(0);
  // 200 frames of 0.02 s are 4 s of frame time, well past the one second delay, but none of it
  // counts as game time.
  engine.run(200, 0.02);
  EXPECT_TRUE(ref) << "paused game time holds the destruction";
  eng::Time::setTimeScale(1);
  // Together with the 0.5 s from before the pause this makes 1.02 s, one frame past the delay, so
  // rounding in the summed steps cannot leave the object alive.
  engine.runFor(0.52, 0.02);
  EXPECT_FALSE(ref);
}

}  // namespace

// Log lines name classes without their namespaces, whether or not the platform has a demangler.
namespace fleet {
struct Wingman {};
// Nested so that the enclosing class has to be dropped as well as the namespace: the expected text
// is just "Deck".
struct Carrier {
  struct Deck {};
};
template <class T>
struct Squadron {};
}  // namespace fleet
namespace {
struct Scout {};
}  // namespace

TEST(TypeNames, ReadWithoutNamespaces) {
  // The last entry announces three letters but holds two, so it cannot be parsed and must come
  // back unchanged.
  const std::pair<const char*, std::string> cases[] = {
      {typeid(fleet::Wingman).name(), "Wingman"},
      {typeid(fleet::Carrier::Deck).name(), "Deck"},
      {typeid(Scout).name(), "Scout"},
      {typeid(eng::Prefab).name(), "Prefab"},
      {"3Ab", "3Ab"},  // cut short: shown as it is
  };
  for (const auto& [mangled, shown] : cases) EXPECT_EQ(eng::demangle(mangled), shown) << mangled;
  // Only the class name is looked for, because the spelling of the template arguments can differ
  // between platforms.
  EXPECT_NE(eng::demangle(typeid(fleet::Squadron<int>).name()).find("Squadron"), std::string::npos);
}
