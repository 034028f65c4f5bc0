#pragma once
// The sound catalogue. One GameSound per scene collects the audio sources of the main camera when
// it starts; sounds are then requested by identifier from anywhere through the two class-wide
// operations, which map the identifier to a source position by the table of the current scene.
#include <vector>

#include "eng/audio.h"
#include "eng/behaviour.h"
#include "eng/object.h"

class GameSound : public eng::Script<GameSound> {
 public:
  enum Name {
    INITIAL_BACKGROUND_MC = 0,
    MAIN_GAME_BACKGROUND_MC = 1,
    CHIEF_BACKGROUND_MC = 2,
    BUTTON_CLICK = 3,
    PLAYER_LASER = 4,
    GAMEOBJECT_DAMAGE = 5,
    STAR_COLLECTED = 6,
    CHIEF_FLYING = 7,
    POWER_PICKED_SOUND = 8,
    ENEMY_EXPLOSION_ONE = 9,
    ENEMY_EXPLOSION_TWO = 10,
  };

  // 0 on the menu scene's catalogue, any other value on the battle scene's.
  int sceneNumber = 0;

  // Installs this scene's catalogue and asks for the opening music.
  void start() override;

  // Restarts the sound's source when its switch is on and the current scene has a source for it.
  // Never throws: a missing catalogue or source is an error log line.
  static void PlaySpecificSound(Name sound);
  // Stops a music identifier's source, whatever the switches say. Never throws.
  static void StopSpecificSound(Name sound);

 private:
  static thread_local int currentScene;
  static thread_local std::vector<eng::Ref<eng::AudioSource>> sonidos;
};
