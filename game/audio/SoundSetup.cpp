/*
 * Defines the two shared switches, both on until something flips them.
 */
#include "game/audio/SoundSetup.h"

bool SoundSetup::playMusic = true;
bool SoundSetup::playSounds = true;
