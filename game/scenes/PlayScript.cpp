/*
 * Play runs in two parts: the panel is shown within the tap itself, then a routine waits, starts
 * the load and updates the display once a frame. The sound source is looked up in start and may be
 * absent, in which case the panel opens silently.
 */
#include "game/scenes/PlayScript.h"

#include <algorithm>
#include <exception>
#include <string>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/log.h"

namespace {
constexpr int kBattleScene = 1;
constexpr float kWaitSeconds = 3;
}  // namespace

void PlayScript::start() {
  sonido = gameObject().getComponent<eng::AudioSource>();
}

void PlayScript::goToMainGame() {
  try {
    LoadLoadingInterface();
    startRoutine(LoadNewScene());
  } catch (const std::exception& e) {
    eng::logError(e.what());
  }
}

void PlayScript::LoadLoadingInterface() {
  panelProgress->setActive(true);
  // The panel's own sound: not the catalogue's, so the sound switch does not silence it.
  if (sonido) sonido->play();
  sliderBar->gameObject().setActive(true);
  loadingText->setText("Loading...");
}

eng::Routine PlayScript::LoadNewScene() {
  co_await eng::WaitSeconds{kWaitSeconds};
  std::shared_ptr<const eng::SceneLoad> load = eng::Engine::current().loadSceneAsync(kBattleScene);
  eng::Ref<eng::GameObject> guide = eng::find("imgGuide");
  for (;;) {
    // Tested before the bar and label are touched, so a finished load writes nothing more to them.
    if (load->done) co_return;
    // In float, as the loader reports it: 0.45 shows exactly 50%.
    const float shown = std::clamp(load->progress / kReadyProgress, 0.0f, 1.0f);
    sliderBar->setValue(shown);
    // The cast cuts the fraction off: progress 0.5 gives 0.555 and shows "55%".
    loadingText->setText(std::to_string(int(shown * 100.0f)) + "%");
    // A shown 0.7 is reached at a reported progress of about 0.63.
    if (shown >= kGuideStops) {
      eng::Animator* animator = guide ? guide->getComponent<eng::Animator>() : nullptr;
      if (!animator) {
        eng::logError("Objeto animator nulo");
      } else {
        animator->setEnabled(false);
        eng::log("Animator detenido");
      }
    }
    co_await eng::NextFrame{};
  }
}

bool PlayScript::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"goToMainGame", &PlayScript::goToMainGame}});
}
