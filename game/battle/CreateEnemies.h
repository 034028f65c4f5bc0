#pragma once
// The battle's wave spawner, on the main camera. It launches enemy planes at random intervals
// while fewer than eight are alive, counts them, and raises the level at fixed milestones: the
// new level either shows the level banner or summons its boss, which stops the launching until
// the boss's end starts it again. It also holds the plane sprites that enemies, bosses and the
// player's plane wear.
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/ui.h"

class EnemyScript;

class CreateEnemies : public eng::Script<CreateEnemies> {
 public:
  // Loaded from the resource "Enemy" at the first launch when the scene links none.
  std::shared_ptr<eng::Prefab> enemyPlanePrefab;
  std::vector<eng::SpritePtr> possibleEnemies = std::vector<eng::SpritePtr>(10);
  std::vector<eng::SpritePtr> possibleEnemyProyectile = std::vector<eng::SpritePtr>(1);
  eng::Ref<eng::ui::Text> txtNivel;
  eng::Ref<eng::GameObject> panelNivel;

  static thread_local int level;
  // Which plane sprite the current wave's enemies wear.
  static thread_local int indexEnemy;
  // Launching is on; a launch routine ends when it finds it off.
  static thread_local bool create;

  void start() override;

  // The launch routine, for the caller to start on this behaviour.
  eng::Routine createEnemy();
  void ShowLevelPanel();
  // Starts one more launch routine.
  void helperEnemyCreator();
  // Jumps to the start of level l (1 to 12).
  void GoToLevel(int l);
  // Enemies launched in this battle, for summaries and debugging.
  int launchedCount() const { return instancias; }

  bool callMethod(std::string_view name) override;
  std::optional<eng::Routine> routineNamed(std::string_view name) override;

 private:
  void defineEnemy();
  void decidirNivel(EnemyScript* en, int i);
  void instantiateChief(int lv);

  int minTime = 2;  // whole seconds, included
  int maxTime = 6;  // whole seconds, excluded
  int instancias = 0;
  // The level rises from L to L + 1 when enemy number lm[L] is launched.
  std::array<int, 12> lm{1, 15, 30, 50, 70, 90, 110, 130, 150, 180, 190, 200};
};
