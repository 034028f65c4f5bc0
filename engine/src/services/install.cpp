#include <filesystem>

#include "eng/device.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/platform_services.h"
#include "eng/render.h"
#include "eng/storage/folders.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
void installWebServices(Engine& engine);  // services_web.cpp
#endif

namespace {

class RenderCapture final : public ScreenCapture {
 public:
  explicit RenderCapture(std::weak_ptr<RenderSystem> render) : render_(std::move(render)) {}
  PixelBuffer capture() override {
    auto render = render_.lock();
    return render ? render->readPixels(true) : PixelBuffer{};
  }

 private:
  std::weak_ptr<RenderSystem> render_;
};

#ifndef __EMSCRIPTEN__
class SdlClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      log("No clipboard without a window");
      return false;
    }
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
      logError(std::string("The clipboard refused the text: ") + SDL_GetError());
      return false;
    }
    return true;
  }
};

#endif

}  // namespace

void installPlatformServices(Engine& engine, Platform& platform,
                             const PlatformServicesOptions& options) {
  engine.addSystem(std::make_shared<ServicesSystem>());
  Services::setScreenCapture(std::make_shared<RenderCapture>(platform.renderSystemPtr()));
#ifdef __EMSCRIPTEN__
  (void)options;
  installWebServices(engine);
#else
  Services::setToast(makeOverlayToast(platform.renderSystem()));
  Services::setClipboard(std::make_shared<SdlClipboard>());
  Services::setShare(makeDesktopShare());
  Services::setUrlOpener(makeSpawnUrlOpener());
  const std::string data = storage::dataDirectory();
  const std::string icons = options.iconFolder.empty() ? data + "/icons" : options.iconFolder;
  Services::setNotifications(std::make_shared<ScheduledNotifications>(
      data + "/reminders.txt", icons, makeDbusNotificationDisplay(Services::settings().appName)));
  if (platform.mode() != PlatformMode::Headless) {
    std::weak_ptr<Platform> window = platform.weak_from_this();
    Device::setFullscreenSwitch([window](bool on) {
      if (auto p = window.lock()) p->setFullscreen(on);
    });
  }
#endif
}

}  // namespace eng
