#include "game/content/LayoutCheck.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "eng/clock.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/content/Scenes.h"
#include "game/battle/PlayerScript.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunLink.h"
#include "game/replay/RunStore.h"
#include "game/scenes/ProgressGuideClass.h"
#include "game/services/BoardClient.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"

namespace content {
namespace {

// Phones upright and on their side, a tall phone, the headless view and a large screen.
constexpr struct {
  int w, h;
} kScreens[] = {{360, 640}, {390, 844}, {360, 800}, {844, 390}, {540, 960}, {1080, 1920}};

class Checker {
 public:
  Checker(eng::Engine& engine, std::ostream& out, std::ostream* states)
      : engine_(engine), out_(out), states_(states) {}

  // Every screen size on the scene as it stands now.
  void check(const std::string& state) {
    if (states_) *states_ << "checked: " << state << "\n";
    // The layout is measured in the size letterbox gives for the screen, while the printed line
    // names the screen itself.
    for (auto s : kScreens) {
      const eng::Viewport v = eng::letterbox(s.w, s.h);
      for (const std::string& line :
           eng::ui::checkLayout(engine_.scene(), {float(v.w), float(v.h)})) {
        std::string text = std::to_string(s.w) + "x" + std::to_string(s.h) + " " + state + ": " +
                           line;
        // Size and state are part of the text, so one fault at two sizes counts twice, but
        // checking a state of the same name again adds nothing.
        if (seen_.insert(text).second) {
          out_ << text << "\n";
          ++problems_;
        }
      }
    }
  }

  void open(int sceneNumber) {
    eng::Time::setTimeScale(1);
    engine_.loadSceneNow(sceneNumber);
    settle(5);
  }
  // Frames as the app runs them: a battle's are recorded, or played from the run watched.
  void settle(int frames) {
    RunDirector* director = RunDirector::current();
    for (int i = 0; i < frames; ++i) {
      if (director && director->battleOn()) director->beginFrame(engine_);
      engine_.frame(1.0 / 60);
    }
  }
  eng::Scene& scene() { return engine_.scene(); }

  // Switches on the parents too, since an active part under an inactive one stays hidden.
  void show(const std::string& name) {
    if (auto* o = needed(name)) {
      for (eng::GameObject* p = o; p; p = p->parent()) p->setActive(true);
      settle(2);
    }
  }
  // Clicks the button directly, not at a screen position, so a panel lying over it does not
  // matter. An absent object has already been reported by needed().
  void tap(const std::string& name) {
    eng::GameObject* o = needed(name);
    auto* b = o ? o->getComponent<eng::ui::Button>() : nullptr;
    if (!b) {
      if (o) missing(name + " is no button");
      return;
    }
    b->click();
    settle(2);
  }
  // Runs no frame afterwards, so a check that follows at once measures exactly this text.
  void setText(const std::string& name, const std::string& value) {
    eng::GameObject* o = needed(name);
    auto* t = o ? o->getComponent<eng::ui::Text>() : nullptr;
    if (t)
      t->setText(value);
    else if (o)
      missing(name + " has no text");
  }

  // Each hidden part of the scene's interface shown on its own (with whatever holds it): panels,
  // their pop-ups, badges and notices, including those added to the scene later.
  void everyHiddenPart(const std::string& sceneName, int sceneNumber) {
    open(sceneNumber);
    // Paths are kept, not pointers, because the scene is loaded afresh for each part; that way
    // nothing shown earlier is still open.
    std::vector<std::string> hidden;
    for (eng::ui::Canvas* c : canvases()) collectHidden(c->gameObject(), hidden);
    for (const std::string& path : hidden) {
      open(sceneNumber);
      eng::GameObject* o = byPath(path);
      if (!o) continue;
      for (eng::GameObject* p = o; p; p = p->parent()) p->setActive(true);
      settle(40);  // opening animations come to rest
      check(sceneName + " with " + path + " shown");
    }
  }

  int problems() const { return problems_; }

  // A state that cannot be reached is a problem too: it would otherwise go unchecked.
  void missing(const std::string& what) {
    out_ << "layout check: in scene " << engine_.scene().index() << ", " << what << "\n";
    ++problems_;
  }

 private:
  eng::GameObject* needed(const std::string& name) {
    eng::GameObject* o = findAnywhere(name);
    if (!o) missing("no " + name);
    return o;
  }

  std::vector<eng::ui::Canvas*> canvases() {
    std::vector<eng::ui::Canvas*> out;
    for (eng::Component* c : engine_.scene().registered<eng::ui::Canvas>())
      if (c) out.push_back(static_cast<eng::ui::Canvas*>(c));
    return out;
  }
  // Canvases come first, each root included, then the scene as a whole; the first object of that
  // name wins.
  eng::GameObject* findAnywhere(const std::string& name) {
    for (eng::ui::Canvas* c : canvases()) {
      eng::GameObject& root = c->gameObject();
      if (root.name() == name) return &root;
      if (auto* o = root.findDescendant(name)) return o;
    }
    return engine_.scene().find(name);
  }
  static std::string pathOf(const eng::GameObject& o) {
    std::string p = o.name();
    for (const eng::GameObject* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
  }
  // Follows pathOf backwards. For "Canvas/panelShop" the root must be named "Canvas", then
  // child("panelShop") is taken; with no further slash the last substr runs to the end. A dead end
  // moves on to the next canvas.
  eng::GameObject* byPath(const std::string& path) {
    for (eng::ui::Canvas* c : canvases()) {
      eng::GameObject* o = &c->gameObject();
      size_t start = 0, slash = path.find('/');
      if (path.substr(0, slash) != o->name()) continue;
      while (o && slash != std::string::npos) {
        start = slash + 1;
        slash = path.find('/', start);
        o = o->child(path.substr(start, slash - start));
      }
      if (o) return o;
    }
    return nullptr;
  }
  // Hidden parts inside hidden parts too: showing one shows what holds it.
  void collectHidden(eng::GameObject& o, std::vector<std::string>& out) {
    for (const auto& ch : o.children()) {
      // Tests the part's own switch: an active child of a hidden panel is not listed, as showing
      // the panel shows it.
      if (!ch->activeSelf()) out.push_back(pathOf(*ch));
      collectHidden(*ch, out);
    }
  }

  eng::Engine& engine_;
  std::ostream& out_;
  // May be null, when the caller wants no list of states.
  std::ostream* states_;
  std::set<std::string> seen_;
  int problems_ = 0;
};

void save(int32_t stars, std::vector<int32_t> scores) {
  SaveSystem::SavePlayer(stars, scores, 1);
}

void menuStates(Checker& c) {
  auto& prefs = eng::storage::Preferences::shared();
  for (int k = 1; k <= 4; ++k) prefs.deleteKey("bullet" + std::to_string(k));
  prefs.deleteKey("LastChestOpened");
  save(40, {123456, 98765, 4321});

  c.open(kMenuScene);
  c.check("menu");

  // The shop: each type with too few stars for most, then the two messages and a purchase.
  c.show("panelShop");
  for (int i = 0; i < SpriteChanger::kTypes; ++i) {
    c.check("shop showing type " + std::to_string(i) + " with 40 stars");
    c.tap("btnProAdelante");
  }
  c.open(kMenuScene);
  c.show("panelShop");
  c.tap("btnApply");
  c.check("shop message after buying an owned type");
  c.open(kMenuScene);
  c.show("panelShop");
  c.setText("txtMisEstrellas", "99999");
  for (int i = 0; i < 3; ++i) c.tap("btnProAdelante");
  c.tap("btnApply");
  c.check("shop message when the stars are short");
  c.open(kMenuScene);
  c.show("panelShop");
  for (int i = 0; i < SpriteChanger::kTypes - 1; ++i) c.tap("btnProAdelante");
  c.tap("btnOkPro");
  c.check("shop message after OK on a type not owned");
  save(99999, {123456, 98765, 4321});
  c.open(kMenuScene);
  c.show("panelShop");
  c.tap("btnProAdelante");
  c.tap("btnApply");
  c.check("shop right after a purchase");
  c.settle(90);
  c.check("shop with a type owned");
  c.tap("btnOkPro");
  c.check("shop with a type in use");

  c.open(kMenuScene);
  c.show("panelPlanes");
  for (int i = 0; i < SpriteChangerPlane::kModels; ++i) {
    c.check("plane chooser showing model " + std::to_string(i));
    c.tap("btnPlaneAdelante");
  }

  c.open(kMenuScene);
  c.show("panelChest");
  c.check("chest ready");
  c.tap("btnChestOpen");
  c.settle(40);
  c.check("chest reward");
  c.tap("btnCloseReward");
  c.settle(5);
  c.check("chest locked");

  c.open(kMenuScene);
  c.tap("btnScores");
  c.check("high scores");
  c.tap("btnLeave");
  c.check("high scores with the leave button tapped");

  // A best run kept brings its Watch button into the panel, which is only built with it.
  RunRecord best;
  best.contentId = RunStore::contentId();
  best.score = 123456;
  RunStore::write(RunStore::pathOf(RunStore::kBestRun), best);
  c.open(kMenuScene);
  c.tap("btnScores");
  c.check("high scores with a best run kept");
  std::remove(RunStore::pathOf(RunStore::kBestRun).c_str());

  c.open(kMenuScene);
  c.tap("btnLeave");
  c.check("leave the game");

  // A full board of the longest names and scores, with the player's own place below it.
  if (BoardClient* board = BoardClient::current()) {
    const std::string today = BoardClient::todayDate();
    const std::string longest(BoardClient::kLongestName, 'W');
    std::vector<BoardClient::Entry> full;
    for (int i = 1; i <= BoardClient::kTopEntries; ++i)
      full.push_back({i, longest, 2'000'000'000 - i, 9999, 12, std::to_string(i), today});
    board->showBoard(today, full);
    board->keepPlace({today, 1'000'000, 2'000'000'000, "mine"});
    BoardClient::setPlayerName(longest);
  }
  c.open(kMenuScene);
  c.tap("btnBoard");
  c.check("board with the longest names");
  c.tap("btnBoardName");
  c.check("name chooser with the longest name");

  c.open(kMenuScene);
  c.tap("btnPlay");
  c.check("loading");
  ProgressGuideClass goals;
  for (const std::string& goal : goals.guideText) {
    c.setText("txtGuide", goal);
    c.setText("txtLoading", "100%");
    c.check("loading with the goal \"" + goal + "\"");
  }
}

void battleStates(Checker& c) {
  c.open(kBattleScene);
  c.check("battle");
  KeepScore::totalScore = 123456;
  KeepScore::starScore = 9999;
  KeepScore::changeTotalScore = KeepScore::changeStarScore = true;
  c.settle(30);
  c.check("battle with large counters");
  c.tap("btnPause");
  c.check("pause");

  struct Ending {
    const char* name;
    std::vector<int32_t> table;
    int score;
  };
  for (const Ending& e : {Ending{"game over with a new best", {90, 50, 10}, 123456},
                          Ending{"game over in second place", {200000, 50, 10}, 123456},
                          Ending{"game over without a trophy", {900, 800, 700}, 12},
                          Ending{"game over with no score", {0, 0, 0}, 0}}) {
    save(120, e.table);
    c.open(kBattleScene);
    KeepScore::totalScore = e.score;
    KeepScore::starScore = 999;
    c.show("panelScore");
    c.settle(60);
    c.check(e.name);
  }

  c.open(kBattleScene);
  c.show("panelExit");
  c.check("battle with leave the game");
}

PlayerScript* plane() {
  eng::GameObject* o = eng::findWithTag("Player");
  auto* player = o ? o->getComponent<PlayerScript>() : nullptr;
  return player && player->started() ? player : nullptr;
}

// A run watched, as it plays at each speed (with every life slot in use) and at its end, where the
// plane takes its last hit as it did when the run was played.
void watchedStates(Checker& c, const std::string& how) {
  c.settle(5);  // the watched battle is built at the end of a frame
  RunDirector* director = RunDirector::current();
  if (!RunDirector::watching() || !plane()) {
    c.missing("no run plays when watched " + how);
    return;
  }
  plane()->playerHealth = 8;
  c.settle(5);
  for (int speed = 1; speed <= 4; speed *= 2) {
    c.check("watching a run " + how + " at " + std::to_string(speed) + "x");
    c.tap("btnWatchSpeed");
  }
  plane()->playerHealth = 0;
  plane()->ReceiveDamage();
  for (int i = 0; i < 600 && !director->playbackEnded(); ++i) c.settle(1);
  if (!director->playbackEnded()) c.missing("the run watched " + how + " never ends");
  c.settle(60);  // the panel's opening comes to rest
  c.check("the end of a run watched " + how);
}

void watchingStates(Checker& c) {
  RunDirector* director = RunDirector::current();
  if (!director) {
    c.missing("no run director: watching goes unchecked");
    return;
  }
  // A short run of this build, recorded as it is played: two seconds alone, then a last hit.
  save(120, {900, 800, 700});
  c.open(kBattleScene);
  c.settle(120);
  if (PlayerScript* p = plane()) {
    p->playerHealth = 0;
    p->ReceiveDamage();
  }
  c.settle(60);
  std::optional<RunRecord> run = director->lastRecorded();
  if (!run) {
    c.missing("no run was recorded to watch");
    return;
  }
  c.tap("btnWatch");
  watchedStates(c, "from the score panel");

  // The same run from its link, in a page opened on it: straight from the menu.
  c.open(kMenuScene);
  std::optional<std::string> bytes = RunLink::runBytesOf(RunLink::linkTo(*run));
  RunReadResult linked = bytes ? decodeRun(*bytes, RunStore::contentId()) : RunReadResult{};
  if (!linked.run) {
    c.missing("the run's link does not play: " + linked.why);
    return;
  }
  director->watch(std::move(*linked.run));
  watchedStates(c, "from a link");
  c.open(kMenuScene);
}

}  // namespace

int checkGameLayout(eng::Engine& engine, std::ostream& out, std::ostream* states) {
  eng::LogCapture quiet;  // the behaviours' own log lines are not the check's output
  eng::Clock::set(eng::LocalDateTime{2026, 6, 1, 12, 0, 0});
  Checker c(engine, out, states);
  menuStates(c);
  battleStates(c);
  watchingStates(c);
  c.everyHiddenPart("menu", kMenuScene);
  c.everyHiddenPart("battle", kBattleScene);
  c.open(kDemoScene);
  c.check("engine showcase");
  c.everyHiddenPart("engine showcase", kDemoScene);
  eng::Time::setTimeScale(1);
  out << "layout: " << c.problems() << " problems\n";
  return c.problems();
}

}  // namespace content
