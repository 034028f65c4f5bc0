// The window going to the background and coming back, as SDL reports it: the game pauses on any
// of the ways a desktop window leaves the player's sight, and hears of its return.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "eng/platform.h"

namespace {

TEST(WindowFocus, EveryWayOfLeavingAndComingBackReachesTheListener) {
  eng::PlatformConfig config;
  config.mode = eng::PlatformMode::Offscreen;
  auto platform = eng::Platform::create(config);
  platform->pumpEvents(nullptr);  // whatever opening the window queued

  std::vector<bool> heard;
  platform->setBackgroundListener([&](bool away) { heard.push_back(away); });
  for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                      SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_HIDDEN,
                      SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_ENTER}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  platform->pumpEvents(nullptr);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false}));
}

}  // namespace
