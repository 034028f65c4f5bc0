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
// SDL keeps the text in its own memory when its video driver has no clipboard of the system's
// (the dummy and offscreen drivers of headless runs, KMSDRM on a console): a copy that nothing
// else can paste, which must not be reported as one. Drivers not named here count as having none.
bool hasSystemClipboard(std::string_view driver) {
  for (std::string_view known : {"x11", "wayland", "windows", "cocoa"})
    if (driver == known) return true;
  return false;
}

class SdlClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver) {
      log("No clipboard without a window");
      return false;
    }
    if (!hasSystemClipboard(driver)) {
      log(std::string("No clipboard with the ") + driver + " video driver");
      return false;
    }
    const std::string wanted(text);
    if (SDL_SetClipboardText(wanted.c_str()) != 0) {
      logError(std::string("The clipboard refused the text: ") + SDL_GetError());
      return false;
    }
    // Read back: a selection the system did not hand to this window holds someone else's text.
    char* held = SDL_GetClipboardText();
    const bool copied = held && wanted == held;
    SDL_free(held);
    if (!copied) logError("The clipboard did not take the text");
    return copied;
  }
};

#endif

}  // namespace

#ifndef __EMSCRIPTEN__
std::shared_ptr<Clipboard> makeSdlClipboard() {
  return std::make_shared<SdlClipboard>();
}
#endif

void installPlatformServices(Engine& engine, Platform& platform,
                             const PlatformServicesOptions& options) {
  engine.addSystem(std::make_shared<ServicesSystem>());
  Services::setScreenCapture(std::make_shared<RenderCapture>(platform.renderSystemPtr()));
#ifdef __EMSCRIPTEN__
  (void)options;
  installWebServices(engine);
#else
  Services::setToast(makeOverlayToast(platform.renderSystem()));
  Services::setClipboard(makeSdlClipboard());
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
