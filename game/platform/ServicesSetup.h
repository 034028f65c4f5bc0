#pragma once
// Puts the platform's services in place for the game: its settings (package identifier, store,
// privacy page), the providers, the reminder's icon and, on the desktop, the privacy page.
namespace eng {
class Engine;
class Platform;
}  // namespace eng

namespace content {

void setUpServices(eng::Engine& engine, eng::Platform& platform);

}  // namespace content
