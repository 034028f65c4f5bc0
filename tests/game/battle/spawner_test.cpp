// The wave spawner: the course of a whole battle (milestones, banners, bosses, speeds and waits
// per level), the limit of eight enemies, and what happens when templates are missing or a boss
// is still present.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/ScreenBounds.h"
#include "game/battle_world.h"
#include "game/enemies/EnemyScript.h"

namespace {

using battle_test::World;

// Filled in two stages: onEnable() writes the time and level, start() the speed. Until its enemy
// has started, an entry's speed is 0.
struct Launch {
  double time = 0;
  int level = 0;  // before the launch
  float speed = 0;
};

// On the enemy template: notes each launch, and optionally removes the enemy at once so that the
// limit of eight never applies.
class LaunchProbe : public eng::Script<LaunchProbe> {
 public:
  // Kept outside the component, since the enemies that write here are usually destroyed in their
  // own start().
  static std::vector<Launch>& launches() {
    static std::vector<Launch> l;
    return l;
  }
  static bool& removeAtStart() {
    static bool r = true;
    return r;
  }
  // Runs while the enemy is being created, before the spawner counts it. The first enemy therefore
  // notes level 0, although its launch brings level 1.
  void onEnable() override {
    // An index, not a pointer, because a later push_back may move the vector's elements before
    // start() comes back to this entry.
    index_ = launches().size();
    Launch l;
    l.time = eng::Time::time();
    l.level = CreateEnemies::level;
    launches().push_back(l);
  }
  void start() override {
    launches()[index_].speed = getComponent<EnemyScript>()->enemySpeed;
    if (removeAtStart()) eng::destroy(&gameObject());
  }

 private:
  size_t index_ = 0;
};

struct Spawner : World {
  CreateEnemies* spawner = nullptr;
  eng::ui::Text* banner = nullptr;
  eng::GameObject* panel = nullptr;

  // The probe's statics outlive a test and resetSharedState() does not know them, so they are put
  // back here for each one.
  Spawner() {
    LaunchProbe::launches().clear();
    LaunchProbe::removeAtStart() = true;
  }

  // The probe's start() uses EnemyScript without checking for it, so the template must carry both.
  static void addEnemyTemplate() {
    eng::GameObject& e = battle_test::addTemplate("Enemy", "Enemy");
    // Held at the top, so enemies that are not removed stay alive.
    e.getComponent<eng::Rigidbody2D>()->setConstraints(eng::RigidbodyConstraints::FreezePosition);
    e.addComponent<EnemyScript>();
    e.addComponent<LaunchProbe>();
  }
  // The first boss has no number in its name and the other nine run from 2 to 10. They share one
  // tag, by which the tests find whichever boss is present.
  static void addBossTemplates() {
    battle_test::addTemplate("MainEnemy", "MainEnemy");
    for (int n = 2; n <= 10; ++n)
      battle_test::addTemplate("MainEnemy" + std::to_string(n), "MainEnemy");
  }

  // The camera must be created first, because addSpawner() attaches to it. The extra step runs
  // last, when the camera, spawner, banner and panel already exist.
  void loadSpawner(std::function<void(eng::Scene&)> extra = {}) {
    load([this, extra](eng::Scene& s) {
      addMainCamera(s, 10);
      spawner = &addSpawner(true);
      auto& text = s.createObject("txtNivel");
      banner = text.addComponent<eng::ui::Text>();
      panel = &s.createObject("panelNivel");
      panel->setActive(false);
      spawner->txtNivel = banner;
      spawner->panelNivel = panel;
      if (extra) extra(s);
    });
  }

  // Counts launches so far, not living enemies.
  size_t launched() const { return LaunchProbe::launches().size(); }

  // Runs until `n` enemies have been launched or `seconds` have passed.
  void runUntilLaunched(size_t n, double seconds, const std::function<void()>& eachFrame = {}) {
    // Running out of time is silent, so callers that need the count must check it afterwards. The
    // callback also runs after the frame that reaches the target.
    double end = eng::Time::time() + seconds;
    while (launched() < n && eng::Time::time() < end) {
      engine.frame(0.05);
      if (eachFrame) eachFrame();
    }
  }

  // What a boss does when it is defeated: launching on again with a new wave and the banner.
  void bossDefeated(eng::GameObject& boss) {
    eng::destroy(&boss);
    // The boss's arrival switched launching off, so it is switched on again before the new routine
    // starts.
    CreateEnemies::create = true;
    CreateEnemies::indexEnemy = eng::Random::range(0, 10);
    spawner->startRoutine(spawner->createEnemy());
    spawner->ShowLevelPanel();
  }
};

TEST_F(Spawner, TheCourseOfABattle) {
  addEnemyTemplate();
  addBossTemplates();
  loadSpawner();
  const double t0 = eng::Time::time();
  // Keyed by the number of launches so far: an entry at 15 means the boss or banner was seen after
  // the fifteenth launch and before the sixteenth.
  std::map<size_t, std::string> bosses, banners;
  // Five launches past the last milestone at 200. With waits of at most 5 s, 205 launches need
  // about 1025 s, well within the limit.
  runUntilLaunched(205, 2000, [&] {
    if (eng::GameObject* boss = eng::findWithTag("MainEnemy")) {
      // A destroyed boss can still be found until the engine removes it; without this check it
      // could be defeated twice, starting two routines.
      if (!boss->destroyRequested()) {
        bosses[launched()] = boss->name();
        EXPECT_FALSE(CreateEnemies::create);
        bossDefeated(*boss);
      }
    }
    // Closing the panel by hand makes each opening a separate event, recorded under the launch
    // count at which it happened.
    if (panel->activeSelf()) {
      banners[launched()] = banner->text();
      panel->setActive(false);
    }
  });
  // Fatal on failure, because the checks below index the launches up to number 205.
  ASSERT_EQ(launched(), 205u);
  engine.frame(0.05);  // the last one starts

  EXPECT_EQ(bosses, (std::map<size_t, std::string>{{15, "MainEnemy(Clone)"},
                                                   {30, "MainEnemy2(Clone)"},
                                                   {50, "MainEnemy3(Clone)"},
                                                   {70, "MainEnemy4(Clone)"},
                                                   {90, "MainEnemy5(Clone)"},
                                                   {110, "MainEnemy6(Clone)"},
                                                   {130, "MainEnemy7(Clone)"},
                                                   {150, "MainEnemy8(Clone)"},
                                                   {180, "MainEnemy9(Clone)"},
                                                   {190, "MainEnemy10(Clone)"}}));
  EXPECT_EQ(banners, (std::map<size_t, std::string>{{1, "Level 1"},
                                                    {15, "Level 2"},
                                                    {30, "Level 3"},
                                                    {50, "Level 4"},
                                                    {70, "Level 5"},
                                                    {90, "Level 6"},
                                                    {110, "Level 7"},
                                                    {130, "Level 8"},
                                                    {150, "Level 9"},
                                                    {180, "Level 10"},
                                                    {190, "Level 11"},
                                                    {200, "Level 12"}}));
  // Ten bosses account for levels 2 to 11; the first launch and the two-hundredth raise the level
  // without one.
  EXPECT_EQ(CreateEnemies::level, 12);

  const auto& l = LaunchProbe::launches();
  // Level in force at launch number n (1-based).
  for (auto [n, level] : std::map<size_t, int>{
           {1, 0}, {2, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {200, 11}, {201, 12}, {205, 12}})
    EXPECT_EQ(l[n - 1].level, level) << "launch " << n;

  // Indexed by level: -2 minus half the level, rounded down. Levels 2 and 3 give -3, level 12
  // gives -8.
  const float speed[13] = {-2, -2, -3, -3, -4, -4, -5, -5, -6, -6, -7, -7, -8};
  struct Bounds {
    int lo, hi;
  };
  // Whole seconds, both ends included, indexed by the level noted at the launch that begins the
  // wait. At level 2 the wait is exactly 5 s.
  const Bounds wait[13] = {{1, 4}, {2, 5}, {5, 5}, {1, 5}, {1, 4}, {1, 4}, {1, 4},
                           {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}};
  std::set<int> lateWaits;  // from level 4 on, where most of the battle is spent
  // No launch precedes the first wait, so it is measured from the load and has its own range of 2
  // to 5 s. The 0.06 allows for one 0.05 s frame.
  double first = l[0].time - t0;
  EXPECT_GE(first, 2 - 0.06);
  EXPECT_LE(first, 5 + 0.06);
  for (size_t i = 0; i < l.size(); ++i) {
    EXPECT_FLOAT_EQ(l[i].speed, speed[l[i].level]) << "launch " << i + 1;
    if (i + 1 == l.size()) break;
    double gap = l[i + 1].time - l[i].time;
    const Bounds& b = wait[l[i].level];
    EXPECT_NEAR(gap, std::round(gap), 0.011) << "whole seconds, launch " << i + 1;
    EXPECT_GE(std::round(gap), b.lo) << "launch " << i + 1;
    EXPECT_LE(std::round(gap), b.hi) << "launch " << i + 1;
    if (l[i].level >= 4) lateWaits.insert(int(std::round(gap)));
  }
  // The bounds alone would accept a constant wait. The launches from number 51 on give over 150
  // gaps, enough for each of the four values to turn up.
  EXPECT_EQ(lateWaits, (std::set<int>{1, 2, 3, 4})) << "the waits spread over their whole range";
}

// The battle's limits (where enemies and stars come in, where they leave) are those of its 9:16
// view in the world, whatever the view's pixels: a canvas 780 pixels wide has a view of 780 x 1387,
// not quite 9:16, and a battle there must play as anywhere else, or its run verifies nowhere.
TEST_F(Spawner, TheLimitsAreTheSameOnEveryScreen) {
  load([this](eng::Scene& s) { addMainCamera(s, 0); });
  for (auto [w, h] : {std::pair{540, 960}, {780, 1387}, {390, 693}, {1081, 1922}}) {
    eng::Screen::setSize(w, h);
    EXPECT_EQ(ScreenBounds::topRight(), (eng::Vec2{2.8125f, 5})) << w << " x " << h;
  }
  eng::Screen::setSize(540, 960);
}

TEST_F(Spawner, EightEnemiesAliveHoldTheLaunchesAndTheCount) {
  addEnemyTemplate();
  addBossTemplates();
  LaunchProbe::removeAtStart() = false;
  loadSpawner();
  runUntilLaunched(8, 100);
  ASSERT_EQ(launched(), 8u);
  // At no more than 5 s per wait, a minute holds at least twelve chances to launch, so the limit
  // is really what holds the count at eight.
  engine.runFor(60, 0.05);
  EXPECT_EQ(launched(), 8u);
  EXPECT_EQ(eng::findAllWithTag("Enemy").size(), 8u);

  // Skipped launches were not counted: the boss still comes with the fifteenth enemy.
  LaunchProbe::removeAtStart() = true;
  // The eight have already started, so the changed flag affects only later enemies and these must
  // be removed by hand to make room.
  for (auto* e : eng::findAllWithTag("Enemy")) eng::destroy(e);
  size_t bossAt = 0;
  runUntilLaunched(15, 200, [&] {
    // Zero means no boss seen yet, so only the first sighting is kept.
    if (!bossAt && eng::findWithTag("MainEnemy")) bossAt = launched();
  });
  EXPECT_EQ(bossAt, 15u);
}

TEST_F(Spawner, ABossStillPresentBlocksTheNextAndLaunchingStaysOff) {
  addEnemyTemplate();
  addBossTemplates();
  eng::GameObject* present = nullptr;
  // A bare object is enough, since the spawner recognises a boss by its tag.
  loadSpawner([&](eng::Scene& s) {
    present = &s.createObject("boss");
    present->setTag("MainEnemy");
  });
  runUntilLaunched(15, 200);
  ASSERT_EQ(launched(), 15u);
  engine.runFor(30, 0.05);
  EXPECT_EQ(eng::findAllWithTag("MainEnemy"), std::vector<eng::GameObject*>{present});
  EXPECT_FALSE(CreateEnemies::create);
  EXPECT_EQ(launched(), 15u);
  // The level rises at the milestone even though no new boss could come.
  EXPECT_EQ(CreateEnemies::level, 2);
}

TEST_F(Spawner, AMissingBossTemplateQuietlyLeavesLaunchingOff) {
  addEnemyTemplate();
  loadSpawner();
  runUntilLaunched(15, 200);
  logs.clear();
  engine.runFor(30, 0.05);
  EXPECT_EQ(launched(), 15u);
  EXPECT_EQ(eng::findWithTag("MainEnemy"), nullptr);
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Spawner, WithoutAnEnemyTemplateEveryLaunchFailsAndNothingCounts) {
  loadSpawner();
  engine.runFor(20, 0.05);
  int failures =
      logs.count("No enemy template: none linked and no resource \"Enemy\"", eng::LogLevel::Error);
  EXPECT_GE(failures, 4);  // one per launch, at most 5 s apart
  EXPECT_EQ(CreateEnemies::level, 0);
  EXPECT_FALSE(panel->activeSelf());

  // Added while the spawner is already running: the template is looked up again at each launch, so
  // earlier failures do not stick.
  addEnemyTemplate();
  runUntilLaunched(1, 10);
  engine.frame(0.05);
  EXPECT_EQ(CreateEnemies::level, 1) << "the first enemy that exists is number 1";
  EXPECT_EQ(banner->text(), "Level 1");
}

TEST_F(Spawner, StartingResetsTheLevelAndPicksTheWave) {
  // A value other than the starting one, so the zero expected below must come from the spawner's
  // own start.
  CreateEnemies::level = 7;
  addEnemyTemplate();
  loadSpawner();
  engine.frame(0.05);
  EXPECT_EQ(CreateEnemies::level, 0);
  EXPECT_TRUE(CreateEnemies::create);
  EXPECT_GE(CreateEnemies::indexEnemy, 0);
  EXPECT_LE(CreateEnemies::indexEnemy, 9);
}

}  // namespace
