#pragma once
// What the game tells the platform's services about itself: its name, package identifier, the
// store's host and the privacy page. Each is a setting: VANTOREL_PACKAGE_ID, VANTOREL_STORE_HOST
// and VANTOREL_PRIVACY_URL in the environment, else a built-in default. A platform that knows
// better (the desktop's own copy of the privacy page) fills its field before this.
namespace GameIdentity {

// Fills every empty field of eng::Services::settings() from the environment or its default.
void apply();

}  // namespace GameIdentity
