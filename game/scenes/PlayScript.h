#pragma once
// The menu's Play button and the loading panel: shows the panel, waits three seconds of game
// time, loads the battle in the background and follows the load on the bar and the label until
// the battle takes over. The panel covers the Play button, so a second tap lands on the panel.
#include <string_view>

#include "eng/audio.h"
#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/routine.h"
#include "eng/ui.h"

class PlayScript : public eng::Script<PlayScript> {
 public:
  eng::Ref<eng::GameObject> panelProgress;
  eng::Ref<eng::ui::ProgressBar> sliderBar;
  eng::Ref<eng::ui::Text> loadingText;

  void start() override;

  // Called by the Play button. A failure is an error line; nothing is undone.
  void goToMainGame();
  // The panel in its first state: shown, the own sound played, the bar shown, "Loading...".
  void LoadLoadingInterface();
  eng::Routine LoadNewScene();

  bool callMethod(std::string_view name) override;

  // The bar shows the loader's progress over this: the loader reports 0.9 once the scene is
  // ready to take over.
  static constexpr float kReadyProgress = 0.9f;
  // From this much shown progress on, the guide's animation is held still.
  static constexpr float kGuideStops = 0.7f;

 private:
  eng::Ref<eng::AudioSource> sonido;
};
