// Buttons, animation events and delayed calls reach methods by name, so a misspelt name would only
// show as an error line when a player taps. These tests build every scene and every template and
// check that each named call resolves, and read the game's sources for the names written in calls
// made later (delayed calls, routines started by name, messages, events and buttons wired at start).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/content/game_scenes.h"
#include "game/scenes/SceneBackground.h"

namespace {

// Every object of a tree, hidden ones included.
void walk(eng::GameObject& o, std::vector<eng::GameObject*>& out) {
  out.push_back(&o);
  for (const auto& ch : o.children()) walk(*ch, out);
}

// The named calls of these objects that reach no method, one line each ("where: what").
std::vector<std::string> unresolvedCalls(const std::string& where,
                                         const std::vector<eng::GameObject*>& objects) {
  std::vector<std::string> out;
  for (eng::GameObject* o : objects) {
    for (auto* button : o->getComponents<eng::ui::Button>())
      for (const auto& [target, method] : button->namedCalls()) {
        if (!target)
          out.push_back(where + ": button '" + o->name() + "' calls '" + method + "' on a target that is gone");
        else if (!target->hasMethod(method))
          out.push_back(where + ": button '" + o->name() + "' calls '" + method + "', which no behaviour of '" +
                        target->name() + "' has");
      }
    for (auto* animator : o->getComponents<eng::Animator>())
      for (const auto& [state, clip] : animator->states()) {
        if (!clip) continue;
        for (const auto& event : clip->events)
          if (!o->hasMethod(event.method))
            out.push_back(where + ": animation '" + state + "' of '" + o->name() + "' calls '" + event.method +
                          "', which no behaviour of its object has");
      }
  }
  return out;
}

class Target : public eng::Script<Target> {
 public:
  int calls = 0;
  void Fire() { ++calls; }
  bool callMethod(std::string_view name) override { return eng::callNamed(this, name, {{"Fire", &Target::Fire}}); }
};

TEST(NamedCalls, TheCheckFindsMisspeltAndOrphanedNames) {
  eng::Engine engine;
  eng::LogCapture logs;
  std::vector<eng::GameObject*> objects;
  engine.registerScene(0, "wired", [&](eng::Scene& s) {
    auto& good = s.createObject("good");
    good.addComponent<Target>();
    auto* button = good.addComponent<eng::ui::Button>();
    button->onClickSend(&good, "Fire");
    button->onClickSend(&good, "fire");
    auto& gone = s.createObject("gone");
    gone.addComponent<Target>();
    button->onClickSend(&gone, "Fire");
    eng::destroy(&gone);
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->addEvent(0.1f, "Fire").addEvent(0.2f, "Fier");
    good.addComponent<eng::Animator>()->addState("idle", clip);
  });
  engine.loadSceneNow(0);
  engine.frame(0.02);
  for (const auto& root : engine.scene().roots()) walk(*root, objects);
  const auto problems = unresolvedCalls("wired", objects);
  ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("'fire'"), std::string::npos);
  EXPECT_NE(problems[1].find("gone"), std::string::npos);
  EXPECT_NE(problems[2].find("'Fier'"), std::string::npos);
  EXPECT_EQ(engine.scene().find("good")->getComponent<Target>()->calls, 0) << "asking calls nothing";
}

using EveryScene = GameScenes;

// A name written in the sources for a call made later. A behaviour's own delayed calls and named
// routines go to its own class, named after its file; the rest reach whatever object they are sent
// to, so some behaviour of the game must at least have the method.
struct WrittenName {
  std::string file, cls, call, name;
  bool own = false;
  bool classSeen = false, resolved = false;

  void look(eng::Behaviour& b) {
    if (own) {
      const std::string t = b.typeName();
      if (t != cls && !t.ends_with("::" + cls)) return;
      classSeen = true;
      resolved = resolved || (call == "invoke" ? b.hasMethod(name) : b.hasRoutine(name));
    } else {
      resolved = resolved || b.hasMethod(name);
    }
  }
  std::string problem() const {
    if (own && !classSeen) return file + ": " + call + " '" + name + "', but no " + cls + " is in any scene or template";
    return file + ": " + call + " '" + name + "' reaches no method";
  }
};

std::vector<WrittenName> namesInTheSources() {
  const std::regex own(R"re(\b(invoke|startRoutine)\(\s*"([^"]+)")re");
  const std::regex sent(R"re(\b(onClickSend|sendMessage|addEvent)\([^;]*?"([^"]+)"\s*\))re");
  std::vector<WrittenName> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VANTOREL_GAME_SOURCE_DIR)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const std::string file = entry.path().filename().string(), cls = entry.path().stem().string();
    for (const auto* re : {&own, &sent})
      for (std::sregex_iterator m(source.begin(), source.end(), *re), end; m != end; ++m)
        out.push_back({file, cls, (*m)[1], (*m)[2], re == &own});
  }
  return out;
}

void look(const std::vector<eng::GameObject*>& objects, std::vector<WrittenName>& names) {
  for (eng::GameObject* o : objects)
    for (auto* b : o->getComponents<eng::Behaviour>())
      for (auto& n : names) n.look(*b);
}

TEST_F(EveryScene, EveryButtonAndAnimationEventReachesAMethodAndEveryNameInTheSourcesExists) {
  ASSERT_TRUE(std::filesystem::is_directory(VANTOREL_GAME_SOURCE_DIR));
  std::vector<WrittenName> names = namesInTheSources();
  ASSERT_FALSE(names.empty());
  std::vector<std::string> problems;
  // The templates, outside every scene.
  for (const std::string& name : eng::Resources::names())
    if (auto prefab = eng::Resources::load<eng::Prefab>(name)) {
      std::vector<eng::GameObject*> objects;
      walk(prefab->root(), objects);
      for (auto& p : unresolvedCalls("template " + name, objects)) problems.push_back(p);
      look(objects, names);
    }
  // Each scene as the game builds it, after its behaviours have started (some wire buttons then).
  const std::vector<int> indices = engine.sceneIndices();
  ASSERT_GE(indices.size(), 2u);
  for (int index : indices) {
    SCOPED_TRACE(index);
    engine.loadSceneNow(index);
    engine.run(3, 0.02);
    std::vector<eng::GameObject*> objects;
    for (const auto& root : engine.scene().roots()) walk(*root, objects);
    for (auto& p : unresolvedCalls("scene " + std::to_string(index), objects)) problems.push_back(p);
    look(objects, names);
  }
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  std::vector<std::string> missing;
  for (const auto& n : names)
    if (!n.resolved) missing.push_back(n.problem());
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
