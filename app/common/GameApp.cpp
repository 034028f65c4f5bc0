#include "common/GameApp.h"

#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <system_error>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/storage/folders.h"
#include "eng/storage/preferences.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"

namespace app {

struct GameApp::Impl {
  eng::Engine engine;
  std::shared_ptr<eng::Platform> platform;
  std::unique_ptr<eng::Audio> audio;
  float timeScaleBeforeHidden = 1;
  bool hidden = false;

  static uint64_t pickSeed(uint32_t s) {
    if (s) return s;
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }

  explicit Impl(const GameAppOptions& o) : engine(eng::EngineConfig{pickSeed(o.seed), 0.5f}) {
    // The pictures and sounds are made (or read back) while the window and its renderer open.
    std::future<std::shared_ptr<content::MadeContent>> made = startMakingContent();
    eng::PlatformConfig pc;
    pc.mode = o.headless    ? eng::PlatformMode::Headless
              : o.offscreen ? eng::PlatformMode::Offscreen
                            : eng::PlatformMode::Window;
    pc.width = o.windowWidth;
    pc.height = o.windowHeight;
    platform = eng::Platform::create(pc);
    eng::installPhysics(engine);
    platform->install(engine);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::AudioSystem>());
    audio = (o.headless || o.offscreen) ? eng::Audio::openSilent() : eng::Audio::openInBackground();
    eng::Audio::setCurrent(audio.get());
    content::loadResources(made.get());
#ifdef __GLIBC__
    // Painting left scratch memory in the helper threads' heaps; give it back to the system.
    malloc_trim(0);
#endif
  }

  static std::future<std::shared_ptr<content::MadeContent>> startMakingContent() {
    // A second start reads them from the cache folder instead of painting them again. (The
    // browser's cache folder lives in memory, so there it would only cost.)
#ifdef __EMSCRIPTEN__
    constexpr bool kCache = false;
#else
    constexpr bool kCache = true;
#endif
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    try {
      return std::async(std::launch::async, [] { return content::makeContent(kCache); });
    } catch (const std::system_error&) {
      // No thread to be had: they are made here, before the window opens.
    }
#endif
    std::promise<std::shared_ptr<content::MadeContent>> now;
    now.set_value(content::makeContent(kCache));
    return now.get_future();
  }
  ~Impl() {
    eng::Audio::setCurrent(nullptr);
  }
};

GameApp::GameApp(const GameAppOptions& options) : impl_(std::make_unique<Impl>(options)) {
  content::registerScenes(impl_->engine, options.afterBattleBuilt);
  impl_->engine.loadSceneNow(options.demo ? content::kDemoScene : content::kBattleScene);
}

GameApp::~GameApp() = default;

bool GameApp::frame(double realDeltaSeconds) {
  impl_->engine.frame(realDeltaSeconds);
  impl_->platform->present();
  return !impl_->platform->quitRequested() && !impl_->engine.quitRequested();
}

void GameApp::onHidden() {
  if (impl_->hidden) return;
  impl_->hidden = true;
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
    std::ostringstream out;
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
  std::ostringstream out;
  auto& e = impl_->engine;
  out << "{\"scene\":" << (e.hasScene() ? e.scene().index() : -1)
      << ",\"score\":" << KeepScore::totalScore << ",\"stars\":" << KeepScore::starScore
      << ",\"level\":" << CreateEnemies::level << ",\"frames\":" << eng::Time::frameCount();
  if (e.hasScene()) {
    if (auto* spawner = e.scene().findObjectOfType<CreateEnemies>())
      out << ",\"launched\":" << spawner->launchedCount();
    if (eng::GameObject* p = e.scene().findWithTag("Player")) {
      auto pos = p->transform().position();
      out << ",\"playerX\":" << pos.x << ",\"playerY\":" << pos.y;
      if (auto* ps = p->getComponent<PlayerScript>()) out << ",\"health\":" << ps->playerHealth;
    }
  }
  out << "}";
  return out.str();
}

}  // namespace app
