#pragma once
// A small menu for the shop, chooser and chest tests: the menu's catalogue (music, click, star) on
// the main camera, a canvas holding one of the three panels as the menu builds it, a save folder
// of this program's own and a local clock the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "eng/clock.h"
#include "eng/engine.h"
#include "eng/storage/preferences.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"
#include "game/battle_world.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/save_fixture.h"

namespace shop_test {

// Source positions of the menu's catalogue.
constexpr int kClick = 1;
constexpr int kStarSound = 2;

// Every key the shop and the chest keep.
inline const std::vector<std::string>& keptKeys() {
  static const std::vector<std::string> keys{"bullet1", "bullet2", "bullet3", "bullet4",
                                             "LastChestOpened"};
  return keys;
}

inline eng::storage::Preferences& prefs() {
  save_test::dataFolder();  // before the store's first use fixes its file
  return eng::storage::Preferences::shared();
}

struct MenuWorld : battle_test::World {
  eng::GameObject* canvas = nullptr;
  eng::GameObject* panel = nullptr;

  // Builds the scene with `build` making the panel under the canvas; the panel stays hidden.
  explicit MenuWorld(std::function<eng::GameObject&(eng::GameObject&)> build) {
    save_test::dataFolder();
    clearSaveFolder();
    for (const auto& k : keptKeys()) prefs().deleteKey(k);
    prefs().save();
    eng::Clock::set(eng::LocalDateTime{2026, 6, 1, 12, 0, 0});
    eng::Random::seed(7);
    load([this, build](eng::Scene& s) {
      addMainCamera(s, 3);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 0;
      canvas = &s.createObject("Canvas");
      canvas->addComponent<eng::ui::Canvas>();
      panel = &build(*canvas);
    });
    step();
    stopAll();
    logs.clear();
  }
  ~MenuWorld() override {
    eng::Clock::useSystemClock();
    SaveSystem::StarQuantityUpdated = SaveSystem::StarQuantityUpdated2 = false;
  }

  static void clearSaveFolder() {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(save_test::dataFolder()))
      if (entry.path().filename() != "prefs.txt") fs::remove_all(entry.path());
  }

  // One frame holding exactly one physics step.
  void step() { engine.frame(0.02); }

  // Shows the panel and lets its behaviours start.
  void open() {
    panel->setActive(true);
    step();
    stopAll();
    logs.clear();
  }

  // An object of the panel by name, shown or hidden.
  template <class T = eng::GameObject>
  T& named(std::string_view name) const {
    eng::GameObject* o = panel->findDescendant(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    if constexpr (std::is_same_v<T, eng::GameObject>)
      return *o;
    else
      return *o->getComponent<T>();
  }
  eng::ui::Text& text(std::string_view name) const { return named<eng::ui::Text>(name); }
  void click(std::string_view name) const { named<eng::ui::Button>(name).click(); }

  static void save(int32_t stars, std::vector<int32_t> scores = {0, 0, 0}) {
    SaveSystem::SavePlayer(stars, scores, 1);
    SaveSystem::StarQuantityUpdated = SaveSystem::StarQuantityUpdated2 = false;
  }
  static std::optional<int32_t> savedStars() {
    if (!std::filesystem::exists(save_test::savePath())) return std::nullopt;
    return SaveSystem::Deserialize(save_test::readRaw(save_test::savePath())).stars;
  }
  // What the next start of the game will read, not what this run holds in memory.
  static eng::storage::Preferences storedPrefs() {
    return eng::storage::Preferences(prefs().filePath());
  }

  // The catalogue sources playing now, then silence for the next check.
  std::vector<int> heard() {
    std::vector<int> out = playing();
    stopAll();
    return out;
  }
};

}  // namespace shop_test
