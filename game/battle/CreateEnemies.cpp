/*
 * Runs the battle as a loop of wait, launch and count, where the count alone decides when the
 * level rises. The level and the launching flag are class-wide, so start() resets them for each
 * battle. A boss level clears the flag, which ends the routine; to resume, the flag must be true
 * again by the time a new routine first tests it.
 */
#include "game/battle/CreateEnemies.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "game/enemies/EnemyScript.h"

thread_local int CreateEnemies::level = 0;
thread_local int CreateEnemies::indexEnemy = 0;
thread_local bool CreateEnemies::create = false;

void CreateEnemies::start() {
  level = 0;
  create = true;
  indexEnemy = eng::Random::range(0, 10);
  startRoutine(createEnemy());
}

eng::Routine CreateEnemies::createEnemy() {
  // The flag is read before each wait only: a boss summoned by this routine's own launch ends it
  // at once, while one summoned elsewhere lets the launch already waiting go ahead.
  while (create) {
    // Limits changed by a launch apply from the next wait; 2 and 6 give 2, 3, 4 or 5 seconds.
    co_await eng::WaitSeconds{float(eng::Random::range(minTime, maxTime))};
    defineEnemy();
  }
}

void CreateEnemies::defineEnemy() {
  try {
    // With eight alive this turn is skipped without being counted, and the routine simply waits
    // again.
    if (eng::findAllWithTag("Enemy").size() > 7) return;
    if (!enemyPlanePrefab) enemyPlanePrefab = eng::Resources::load<eng::Prefab>("Enemy");
    if (!enemyPlanePrefab)
      throw std::runtime_error("No enemy template: none linked and no resource \"Enemy\"");
    eng::GameObject* copy = eng::instantiate(*enemyPlanePrefab);
    auto* enemy = copy->getComponent<EnemyScript>();
    if (!enemy) throw std::runtime_error("The enemy template has no EnemyScript");
    instancias += 1;
    decidirNivel(enemy, instancias);
  } catch (const std::exception& e) {
    eng::logError(e.what());
  }
}

void CreateEnemies::decidirNivel(EnemyScript* en, int i) {
  const int lv = level;
  // Integer division, so the speed grows every second level: -2 at levels 0 and 1, -3 at 2 and 3,
  // -7 at 11.
  en->enemySpeed = float(-2 - lv / 2);
  switch (lv) {
    case 1:
      minTime = 2;
      maxTime = 6;
      break;
    case 2:
      // Coming from level 1, maxTime is still 6, so each wait is exactly 5 seconds.
      minTime = 5;
      break;
    case 3:
      minTime = 1;
      maxTime = 6;
      break;
    default:
      minTime = 1;
      maxTime = 5;
      break;
  }
  // Enemy 1 raises level 0 to 1 and enemy 15 raises 1 to 2. Level 12 has no entry, so the size
  // check makes it the last.
  if (lv < int(lm.size()) && i == lm[size_t(lv)]) {
    level += 1;
    if (level == 1 || level == 12) {
      ShowLevelPanel();
    } else {
      create = false;
      instantiateChief(level);
    }
  }
}

void CreateEnemies::instantiateChief(int lv) {
  try {
    if (eng::findWithTag("MainEnemy")) return;
    // Level 2 loads "MainEnemy", level 3 "MainEnemy2" and level 11 "MainEnemy10".
    std::string name = lv == 2 ? "MainEnemy" : "MainEnemy" + std::to_string(lv - 1);
    // A boss template missing here is not an error: launching simply stays off.
    if (auto chief = eng::Resources::load<eng::Prefab>(name)) eng::instantiate(*chief);
  } catch (const std::exception&) {
    auto fallback = eng::Resources::load<eng::Prefab>("MainEnemy");
    eng::logError("Could not load mainEnemy correctly, instatiating default");
    if (fallback) eng::instantiate(*fallback);
  }
}

void CreateEnemies::ShowLevelPanel() {
  txtNivel->setText("Level " + std::to_string(level));
  panelNivel->setActive(true);
}

void CreateEnemies::helperEnemyCreator() {
  startRoutine(createEnemy());
}

void CreateEnemies::GoToLevel(int l) {
  level = l;
  // The count becomes that of the launch that opens level l: level 3 sets 30, so the next enemy is
  // number 31 and the next rise comes at 50. at() throws for l outside 1 to 12.
  instancias = lm.at(size_t(l - 1));
}

bool CreateEnemies::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"ShowLevelPanel", &CreateEnemies::ShowLevelPanel},
                         {"helperEnemyCreator", &CreateEnemies::helperEnemyCreator}});
}

std::optional<eng::Routine> CreateEnemies::routineNamed(std::string_view name) {
  return eng::routineNamedIn(this, name, {{"createEnemy", &CreateEnemies::createEnemy}});
}
