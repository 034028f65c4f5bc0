#include "common/GameApp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string_view>
#include <system_error>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/focus.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/render.h"
#include "eng/services.h"
#include "eng/storage/folders.h"
#include "eng/storage/preferences.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/LivesDisplay.h"
#include "game/battle/PlayerScript.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/platform/ServicesSetup.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"
#include "game/services/BoardClient.h"

namespace app {
namespace {

// Builds the debug snapshots' JSON the way a stream would print it (numbers as %g with six
// digits), without pulling a stream and its locale tables into the browser's download.
class JsonOut {
 public:
  JsonOut& operator<<(std::string_view text) {
    text_ += text;
    return *this;
  }
  JsonOut& operator<<(const char* text) { return *this << std::string_view(text); }
  JsonOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
  JsonOut& operator<<(char c) {
    text_ += c;
    return *this;
  }
  template <std::integral T>
  JsonOut& operator<<(T value) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    text_.append(buf, end);
    return *this;
  }
  JsonOut& operator<<(double value) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%g", value);
    text_.append(buf, size_t(std::max(n, 0)));
    return *this;
  }
  JsonOut& operator<<(float value) { return *this << double(value); }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

std::string jsonText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

}  // namespace

struct GameApp::Impl {
  eng::Engine engine;
  std::shared_ptr<eng::Platform> platform;
  std::unique_ptr<eng::Audio> audio;
  std::shared_ptr<RunDirector> director;
  std::shared_ptr<BoardClient> board;
  float timeScaleBeforeHidden = 1;
  bool hidden = false;
  double owed = 0;  // real seconds a battle has not yet stepped
  int battleSpeed = 1;
  std::vector<content::StartStep> startSteps;  // with startInSteps, what is left of the start
  size_t startStepsDone = 0;
  std::function<void()> openFirstScene;

  static uint64_t pickSeed(uint64_t s) {
    if (s) return s;
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }

  // Headless runs prepare one piece of the battle per frame, so a seed gives the same frames on
  // every machine; a player's frame spends a few milliseconds on it and stays smooth.
  static eng::EngineConfig engineConfig(const GameAppOptions& o) {
    eng::EngineConfig c;
    c.seed = pickSeed(o.seed);
    c.preparationSecondsPerFrame = (o.headless || o.offscreen) ? 0.0f : 0.008f;
    return c;
  }

  explicit Impl(const GameAppOptions& o) : engine(engineConfig(o)) {
    // What the first scene needs is made (or read back from the cache folder) while the window and
    // its renderer open; a battle makes the rest while the loading panel is up.
    content::useGeneratedCache(true);
    std::future<std::function<void()>> menu =
        startWork(o.startInSteps ? eng::PreparationJob{} : content::menuPreparation());
    eng::PlatformConfig pc;
    pc.mode = o.headless    ? eng::PlatformMode::Headless
              : o.offscreen ? eng::PlatformMode::Offscreen
                            : eng::PlatformMode::Window;
    pc.width = o.windowWidth;
    pc.height = o.windowHeight;
    if (pc.mode == eng::PlatformMode::Window)
      pc.rendererNote = eng::storage::cacheDirectory() + "/renderer.txt";
    platform = eng::Platform::create(pc);
    eng::installPhysics(engine);
    platform->install(engine);
    content::setUpServices(engine, *platform);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::ui::FocusSystem>());
    engine.addSystem(std::make_shared<eng::AudioSystem>());
    // After the UI: it samples what the UI made of this frame's fingers.
    director = std::make_shared<RunDirector>(engine);
    director->recordPath = o.recordFile;
    director->dailyAlways = o.daily;
    engine.addSystem(director);
    board = std::make_shared<BoardClient>(
        o.boardAddress, o.boardAddress.empty() ? nullptr : makeBoardTransport(),
        RunStore::pathOf(BoardQueue::kFileName));
    director->onRecorded = [b = board.get()](const RunRecord& run) { b->submit(run); };
    engine.addSystem(board);
    audio = (o.headless || o.offscreen) ? eng::Audio::openSilent() : eng::Audio::openInBackground();
    eng::Audio::setCurrent(audio.get());
    if (auto handOver = menu.get()) handOver();
#ifdef __GLIBC__
    // Painting left scratch memory in the helper threads' heaps; give it back to the system.
    malloc_trim(0);
#endif
  }

  // A preparation job's work on a thread of its own, or here and now where there is none.
  static std::future<std::function<void()>> startWork(eng::PreparationJob job) {
    if (!job.work) {
      std::promise<std::function<void()>> nothing;
      nothing.set_value({});
      return nothing.get_future();
    }
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    try {
      return std::async(std::launch::async, job.work);
    } catch (const std::system_error&) {
    }
#endif
    return std::async(std::launch::deferred, job.work);
  }
  ~Impl() {
    eng::Audio::setCurrent(nullptr);
  }
};

GameApp::GameApp(const GameAppOptions& options) : impl_(std::make_unique<Impl>(options)) {
  content::registerScenes(impl_->engine, options.afterSceneBuilt);
  impl_->openFirstScene = [this, options] {
    if (options.replay && !options.demo)
      impl_->director->watch(*options.replay, true);
    else
      impl_->engine.loadSceneNow(options.demo ? content::kDemoScene : options.startScene);
    // In steps, the work for later waits for the first frame on screen (firstFrameShown).
    if (!options.startInSteps) impl_->engine.prepareSoon(content::menuAfterFirstFrame());
  };
  if (options.startInSteps) {
    impl_->startSteps = content::menuSteps();
  } else {
    impl_->openFirstScene();
    impl_->openFirstScene = nullptr;
  }
#ifndef __EMSCRIPTEN__
  // In the browser the page reports the tab's visibility itself (vantorel_hidden/shown). A pilot
  // plays on whether anyone watches or not.
  if (!options.afterSceneBuilt)
    impl_->platform->setBackgroundListener([this](bool away) { away ? onHidden() : onShown(); });
#endif
}

GameApp::~GameApp() {
  // However the game ends, a battle being recorded is written as far as it went.
  impl_->director->finishCutShort();
}

bool GameApp::finishRecording() {
  RunDirector& runs = *impl_->director;
  runs.finishCutShort();
  if (runs.recordPath.empty() || runs.lastRecorded()) return true;
  std::fprintf(stderr, "vantorel: no battle was recorded, so %s was not written\n",
               runs.recordPath.c_str());
  return false;
}

bool GameApp::startStep(std::chrono::steady_clock::time_point until) {
  Impl& i = *impl_;
  if (i.startStepsDone < i.startSteps.size()) {
    const content::StartStep& step = i.startSteps[i.startStepsDone];
    bool done = true;
    try {
      done = step.run(until);
    } catch (const std::exception& e) {
      eng::logError("Preparing the start: " + step.name + " failed: " + e.what());
    }
    if (done) ++i.startStepsDone;
  } else if (i.openFirstScene) {
    auto open = std::move(i.openFirstScene);
    i.openFirstScene = nullptr;
    open();
  }
  return i.startStepsDone < i.startSteps.size() || i.openFirstScene;
}

void GameApp::firstFrameShown() {
  // A page's sound device opens in a task of its own, before the rest of the work for later.
  auto* audio = impl_->audio.get();
  std::vector<eng::PreparationJob> later = {
      {"open the sound device", [audio]() -> std::function<void()> {
         return [audio] { audio->waitUntilOpen(); };
       }}};
  for (auto& job : content::menuAfterFirstFrame()) later.push_back(std::move(job));
  impl_->engine.prepareSoon(std::move(later));
}

float GameApp::startShare() const {
  const size_t total = impl_->startSteps.size() + 1;
  const size_t done = impl_->startStepsDone + (impl_->openFirstScene ? 0 : 1);
  return float(done) / float(total);
}

bool GameApp::frame(double realDeltaSeconds) {
  RunDirector& runs = *impl_->director;
  if (!runs.battleOn()) {
    impl_->owed = 0;
    impl_->engine.frame(realDeltaSeconds);
  } else {
    // A battle steps in frames of exactly 1/60 s, as many as the real time owes (a few at most),
    // so it runs the same frames on any display and replays the same in any build.
    constexpr double kTick = 1.0 / 60.0;
    constexpr int kMostTicks = 4;
    // To the nearest step: a display's beat comes a little early or late, and rounding down
    // would turn that into a missed step and then a double one.
    impl_->owed += std::max(0.0, realDeltaSeconds);
    int ticks = int(std::floor(impl_->owed / kTick + 0.5));
    if (ticks > kMostTicks) {
      ticks = kMostTicks;
      impl_->owed = 0;
    } else {
      impl_->owed -= ticks * kTick;
    }
    // A run being watched waits while nobody can see it.
    if (runs.watching() && impl_->hidden) ticks = 0;
    // Nothing new to draw: the frame on the screen stays.
    if (ticks == 0) return !impl_->platform->quitRequested() && !impl_->engine.quitRequested();
    int frames = ticks * runs.speed() * impl_->battleSpeed;
    // A pause in a watched run goes by in a blink: nothing moves in it.
    constexpr int kMostPausedFrames = 600;
    bool skipping = false;
    for (int i = 0; i < frames; ++i) {
      const bool paused = runs.watchingAPause();
      if (paused && !skipping && frames < kMostPausedFrames) {
        frames = kMostPausedFrames;
        skipping = true;
      }
      if (skipping && !paused) frames = i + 1;  // play resumes: this frame is shown
      runs.beginFrame(impl_->engine);
      // Only the last of them reaches the screen.
      impl_->engine.setDrawing(i + 1 == frames);
      impl_->engine.frame(kTick);
      if (!runs.battleOn()) break;
    }
    impl_->engine.setDrawing(true);
  }
  // A damaged preferences file was kept aside and read as far as it could be: bought projectiles
  // may now read as not bought, so the player hears of it, once.
  if (eng::storage::Preferences::shared().takeDamageNotice())
    eng::Services::toast().show(kDamagedPreferencesNotice);
  if (SaveSystem::takeDamageNotice()) eng::Services::toast().show(kDamagedSaveNotice);
  impl_->platform->present();
  return !impl_->platform->quitRequested() && !impl_->engine.quitRequested();
}

void GameApp::onHidden(bool playerLeft) {
  if (impl_->hidden) return;
  impl_->hidden = true;
  // A run being watched keeps its own time; it only waits for the player to come back.
  if (RunDirector::watching()) return;
  // A battle comes back behind its pause panel, never straight into action.
  if (playerLeft && impl_->engine.hasScene()) content::pauseForAbsence(impl_->engine.scene());
  impl_->timeScaleBeforeHidden = eng::Time::timeScale();
  eng::Time::setTimeScale(0);
  if (impl_->audio) impl_->audio->setPaused(true);
  auto& prefs = eng::storage::Preferences::shared();
  if (prefs.hasUnsavedChanges()) prefs.save();
}

void GameApp::onShown() {
  if (!impl_->hidden) return;
  impl_->hidden = false;
  if (RunDirector::watching()) return;
  eng::Time::setTimeScale(impl_->timeScaleBeforeHidden);
  if (impl_->audio) impl_->audio->setPaused(false);
}

void GameApp::playAgain() {
  onShown();
  impl_->engine.cancelQuit();
  impl_->owed = 0;
  eng::Time::setTimeScale(1);
  impl_->engine.loadSceneNow(content::kMenuScene);
}

std::string GameApp::debugSavedRecord() const {
  const std::string file = eng::storage::dataDirectory() + "/thescores.fun";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return "null";
  try {
    auto record = SaveSystem::LoadPlayerFrom(file);
    if (!record) return "null";
    JsonOut out;
    out << "{\"stars\":" << record->stars << ",\"scores\":[";
    if (record->scores)
      for (size_t i = 0; i < record->scores->size(); ++i)
        out << (i ? "," : "") << (*record->scores)[i];
    out << "]}";
    return out.str();
  } catch (const std::exception& e) {
    return std::string("{\"error\":\"unreadable\"}");
  }
}

std::string GameApp::debugWidget(const std::string& name) const {
  if (!impl_->engine.hasScene()) return "null";
  eng::GameObject* o = impl_->engine.scene().find(name);
  auto* rt = o && o->activeInHierarchy() ? o->getComponent<eng::ui::RectTransform>() : nullptr;
  if (!rt) return "null";
  eng::Rect r = rt->screenRect();
  const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
  JsonOut out;
  out << "{\"x\":" << r.x / w << ",\"y\":" << r.y / h << ",\"w\":" << r.w / w
      << ",\"h\":" << r.h / h << "}";
  return out.str();
}

bool GameApp::debugEndRun() {
  if (!impl_->engine.hasScene()) return false;
  eng::GameObject* plane = impl_->engine.scene().findWithTag("Player");
  auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
  // Before its start the plane has no sprite to flash.
  if (!player || !player->started()) return false;
  player->playerHealth = 0;
  player->ReceiveDamage();
  return true;
}

bool GameApp::debugHit() {
  if (!impl_->engine.hasScene()) return false;
  eng::GameObject* plane = impl_->engine.scene().findWithTag("Player");
  auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
  if (!player || !player->started()) return false;
  player->ReceiveDamage();
  return true;
}

double GameApp::unpacedFramePeriod() const {
  return impl_->platform->unpacedFramePeriod();
}

eng::Engine& GameApp::engine() {
  return impl_->engine;
}
void GameApp::setBattleSpeed(int frames) {
  impl_->battleSpeed = std::clamp(frames, 1, 64);
}
RunDirector& GameApp::runs() {
  return *impl_->director;
}
BoardClient& GameApp::board() {
  return *impl_->board;
}
eng::Platform& GameApp::platform() {
  return *impl_->platform;
}

std::string GameApp::debugState() const {
  JsonOut out;
  auto& e = impl_->engine;
  out << "{\"scene\":" << (e.hasScene() ? e.scene().index() : -1)
      << ",\"score\":" << KeepScore::totalScore << ",\"stars\":" << KeepScore::starScore
      << ",\"level\":" << CreateEnemies::level << ",\"frames\":" << eng::Time::frameCount()
      << ",\"timeScale\":" << eng::Time::timeScale();
  if (e.hasScene()) {
    out << ",\"pausePanel\":" << (e.scene().find(content::kPausePanel) ? "true" : "false")
        << ",\"exitPanel\":" << (e.scene().find(content::kExitPanel) ? "true" : "false");
    if (auto* spawner = e.scene().findObjectOfType<CreateEnemies>())
      out << ",\"launched\":" << spawner->launchedCount();
    if (eng::GameObject* p = e.scene().findWithTag("Player")) {
      auto pos = p->transform().position();
      out << ",\"playerX\":" << pos.x << ",\"playerY\":" << pos.y;
      if (auto* ps = p->getComponent<PlayerScript>()) out << ",\"health\":" << ps->playerHealth;
    }
    if (auto* lives = e.scene().findObjectOfType<LivesDisplay>()) out << ",\"lives\":" << lives->shown();
    out << ",\"padX\":" << eng::Input::axis(eng::Axis::Horizontal);
    // The button the keyboard's and gamepad's ring is on, when it shows.
    if (auto* focus = e.system<eng::ui::FocusSystem>(); focus && focus->focused())
      out << ",\"focus\":\"" << jsonText(focus->focused()->name()) << '"';
    if (auto* stick = e.scene().findObjectOfType<eng::ui::Joystick>())
      out << ",\"stickX\":" << stick->horizontal() << ",\"stickY\":" << stick->vertical();
    const RunDirector& runs = *impl_->director;
    if (RunDirector::watching()) {
      const RunDirector::Outcome& end = runs.outcome();
      out << ",\"replay\":{\"playing\":" << (end.ended ? "false" : "true")
          << ",\"frame\":" << runs.battleFrame() << ",\"frames\":" << runs.runFrames()
          << ",\"ended\":" << (end.ended ? "true" : "false");
      if (end.ended) {
        out << ",\"score\":" << end.score << ",\"stars\":" << end.stars
            << ",\"level\":" << end.level
            << ",\"reproduced\":" << (end.reproduced ? "true" : "false") << ",\"hash\":" << end.hash
            << ",\"hashes\":[";
        for (size_t i = 0; i < runs.secondHashes().size(); ++i)
          out << (i ? "," : "") << runs.secondHashes()[i];
        out << "]";
      }
      out << "}";
    }
    // The labels on screen by object name ("txt..."), so a test can read what a player reads.
    out << ",\"labels\":{";
    bool first = true;
    for (auto* t : e.scene().findObjectsOfType<eng::ui::Text>()) {
      const std::string& name = t->gameObject().name();
      if (name.rfind("txt", 0) != 0 || !t->enabled()) continue;
      out << (first ? "" : ",") << '"' << jsonText(name) << "\":\"" << jsonText(t->text()) << '"';
      first = false;
    }
    out << "}";
    // The buttons shown now (a panel may cover some), by name, at their centres as fractions of the
    // game view from its top-left corner.
    out << ",\"buttons\":{";
    first = true;
    const eng::Vec2 view{float(eng::Screen::width()), float(eng::Screen::height())};
    for (auto* b : e.scene().findObjectsOfType<eng::ui::Button>()) {
      auto* rect = b->gameObject().getComponent<eng::ui::RectTransform>();
      if (!rect || !b->enabled()) continue;
      const eng::Vec2 c = rect->screenRect().center();
      out << (first ? "" : ",") << '"' << jsonText(b->gameObject().name()) << "\":[" << c.x / view.x
          << "," << c.y / view.y << "]";
      first = false;
    }
    out << "}";
  }
  out << "}";
  return out.str();
}

}  // namespace app
