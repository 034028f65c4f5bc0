/*
 * Gives each thread its own pair of switches, both initially on.
 */
#include "game/audio/SoundSetup.h"

thread_local bool SoundSetup::playMusic = true;
thread_local bool SoundSetup::playSounds = true;
