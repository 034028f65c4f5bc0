#pragma once
// The music and sound-effect switches. They are not saved: each launch starts with both on, and
// they hold across scenes for the rest of the run.

class SoundSetup {
 public:
  static thread_local bool playMusic;
  static thread_local bool playSounds;
};
