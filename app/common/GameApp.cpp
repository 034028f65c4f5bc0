#include "common/GameApp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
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
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/render.h"
#include "eng/storage/folders.h"
#include "eng/storage/preferences.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/platform/ServicesSetup.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"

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
  float timeScaleBeforeHidden = 1;
  bool hidden = false;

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
    std::future<std::function<void()>> menu = startWork(content::menuPreparation());
    eng::PlatformConfig pc;
    pc.mode = o.headless    ? eng::PlatformMode::Headless
              : o.offscreen ? eng::PlatformMode::Offscreen
                            : eng::PlatformMode::Window;
    pc.width = o.windowWidth;
    pc.height = o.windowHeight;
    platform = eng::Platform::create(pc);
    eng::installPhysics(engine);
    platform->install(engine);
    content::setUpServices(engine, *platform);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::ui::FocusSystem>());
    engine.addSystem(std::make_shared<eng::AudioSystem>());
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
  impl_->engine.loadSceneNow(options.demo ? content::kDemoScene : options.startScene);
  impl_->engine.prepareSoon(content::menuAfterFirstFrame());
#ifndef __EMSCRIPTEN__
  // In the browser the page reports the tab's visibility itself (vantorel_hidden/shown). A pilot
  // plays on whether anyone watches or not.
  if (!options.afterSceneBuilt)
    impl_->platform->setBackgroundListener([this](bool away) { away ? onHidden() : onShown(); });
#endif
}

GameApp::~GameApp() = default;

bool GameApp::frame(double realDeltaSeconds) {
  impl_->engine.frame(realDeltaSeconds);
  impl_->platform->present();
  return !impl_->platform->quitRequested() && !impl_->engine.quitRequested();
}

void GameApp::onHidden(bool playerLeft) {
  if (impl_->hidden) return;
  impl_->hidden = true;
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
  eng::Time::setTimeScale(impl_->timeScaleBeforeHidden);
  if (impl_->audio) impl_->audio->setPaused(false);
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
  if (!player) return false;
  player->playerHealth = 0;
  player->ReceiveDamage();
  return true;
}

eng::Engine& GameApp::engine() {
  return impl_->engine;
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
    out << ",\"padX\":" << eng::Input::axis(eng::Axis::Horizontal);
    // The button the keyboard's and gamepad's ring is on, when it shows.
    if (auto* focus = e.system<eng::ui::FocusSystem>(); focus && focus->focused())
      out << ",\"focus\":\"" << jsonText(focus->focused()->name()) << '"';
    if (eng::GameObject* s = e.scene().find("fixedJoystick")) {
      if (auto* stick = s->getComponent<eng::ui::Joystick>())
        out << ",\"stickX\":" << stick->horizontal() << ",\"stickY\":" << stick->vertical();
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
