/*
 * Turns a sound identifier into an audio source in two steps: a fixed table gives a position for
 * the current scene, and the list start() took from the main camera gives the source there. The
 * scene number and the list are shared by all callers on a thread, so start() must run before
 * requests can reach a new scene's sources. The order of the sources on the camera has to match
 * the table.
 */
#include "game/audio/GameSound.h"

#include <array>
#include <exception>

#include "eng/log.h"
#include "eng/render.h"
#include "game/audio/SoundSetup.h"

thread_local int GameSound::currentScene = 0;
thread_local std::vector<eng::Ref<eng::AudioSource>> GameSound::sonidos;

namespace {

constexpr int kNone = -1;

struct CatalogueEntry {
  bool music;  // gated by playMusic instead of playSounds
  int battle;  // source position on the battle scene's main camera
  int menu;    // source position on the menu scene's main camera
};

// Indexed by GameSound::Name.
constexpr std::array<CatalogueEntry, 11> kCatalogue{{
    {true, kNone, 0},   // INITIAL_BACKGROUND_MC
    {true, 5, kNone},   // MAIN_GAME_BACKGROUND_MC
    {true, 0, kNone},   // CHIEF_BACKGROUND_MC
    {false, 7, 1},      // BUTTON_CLICK
    {false, 1, kNone},  // PLAYER_LASER
    {false, 2, kNone},  // GAMEOBJECT_DAMAGE
    {false, 3, 2},      // STAR_COLLECTED
    {false, 4, kNone},  // CHIEF_FLYING
    {false, 6, kNone},  // POWER_PICKED_SOUND
    {false, 8, kNone},  // ENEMY_EXPLOSION_ONE
    {false, 9, kNone},  // ENEMY_EXPLOSION_TWO
}};

const CatalogueEntry* entryOf(GameSound::Name sound) {
  int i = int(sound);
  return i >= 0 && i < int(kCatalogue.size()) ? &kCatalogue[i] : nullptr;
}

}  // namespace

void GameSound::start() {
  currentScene = sceneNumber;
  sonidos.clear();
  if (eng::Camera* cam = eng::Camera::main()) {
    for (eng::AudioSource* s : cam->gameObject().getComponents<eng::AudioSource>())
      sonidos.emplace_back(s);
  }
  // Both are requested, but the table lets only one through: scene 0 has no position for the
  // second, other scenes none for the first.
  PlaySpecificSound(INITIAL_BACKGROUND_MC);
  PlaySpecificSound(MAIN_GAME_BACKGROUND_MC);
}

void GameSound::PlaySpecificSound(Name sound) {
  try {
    const CatalogueEntry* e = entryOf(sound);
    if (!e) return;
    if (e->music ? !SoundSetup::playMusic : !SoundSetup::playSounds) return;
    // BUTTON_CLICK, for example, is source 7 in battle and 1 on the menu.
    int position = currentScene != 0 ? e->battle : e->menu;
    if (position == kNone) return;
    // at() throws when the camera had too few sources, and the handler below logs it.
    sonidos.at(size_t(position))->play();
  } catch (const std::exception&) {
    eng::logError("Cannot play sound");
  }
}

void GameSound::StopSpecificSound(Name sound) {
  try {
    const CatalogueEntry* e = entryOf(sound);
    if (!e || !e->music) return;
    int position = currentScene != 0 ? e->battle : e->menu;
    if (position == kNone) return;
    sonidos.at(size_t(position))->stop();
  } catch (const std::exception&) {
    eng::logError("Sound not found");
  }
}
