#pragma once
// What the game tells the platform's services about itself: its name, package identifier, the
// store's host and the privacy page. The values here are the built-in defaults; a platform that
// knows better (the desktop's own copy of the privacy page) replaces them after this.
namespace GameIdentity {

// Fills every empty field of eng::Services::settings() with its default.
void apply();

}  // namespace GameIdentity
