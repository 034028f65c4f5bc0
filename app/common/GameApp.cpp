#include "common/GameApp.h"

namespace app {
struct GameApp::Impl {};
GameApp::GameApp(const GameAppOptions&) : impl_(std::make_unique<Impl>()) {}
GameApp::~GameApp() = default;
bool GameApp::frame(double) { return true; }
void GameApp::onHidden() {}
void GameApp::onShown() {}
std::string GameApp::debugState() const { return "{}"; }
}  // namespace app
