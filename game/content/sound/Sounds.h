#pragma once
// Every sound of the game, made in code. Music loops are seamless: the last sample runs on into
// the first. Levels are balanced against each other, so sources can play them at volume 1.
#include <span>
#include <vector>

#include "eng/sound_data.h"

namespace eng::synth {
struct Song;
}

namespace sound {

// Music, looping.
eng::SoundData battleMusic();  // energetic, for the waves
eng::SoundData bossMusic();    // tense, while a boss fights
eng::SoundData menuMusic();    // calm, under the menus
// The songs the music is rendered from (eng::synth::LoopRenderer renders one a part at a time).
eng::synth::Song battleSong();
eng::synth::Song bossSong();
eng::synth::Song menuSong();

// Effects, played once.
eng::SoundData laser();          // the plane's shot
eng::SoundData damage();         // a hit taken
eng::SoundData star();           // a star caught, a purchase, a trophy
eng::SoundData powerUp();        // a power-up picked up
eng::SoundData explosionOne();   // a plane blowing up: short and punchy
eng::SoundData explosionTwo();   // a plane blowing up: rolling, with debris
eng::SoundData click();          // a button
eng::SoundData bossFlying();     // a boss sweeping in
eng::SoundData loadingJingle();  // the loading screen

struct SoundEntry {
  const char* name;  // resource name of the clip
  eng::SoundData (*make)();
  bool loop;
  eng::synth::Song (*song)() = nullptr;  // for music: what make() renders
};

// All of the above with the names their clips are registered under.
std::span<const SoundEntry> allSounds();
// Every sound of allSounds(), in its order. Sounds are made side by side on several threads where
// the platform has them; each is deterministic, so the result is the same either way.
std::vector<eng::SoundData> generateAll();
// The same for some of them, in the order given.
std::vector<eng::SoundData> generate(std::span<const SoundEntry> entries);

}  // namespace sound
