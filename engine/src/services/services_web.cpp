// The browser's providers: thin calls into services.js (window.vantorelServices), which owns the
// Notifications API, the Web Share API, the clipboard, new tabs and the on-screen messages. Files
// (the picture to share, the icon) are handed over as bytes: the page cannot see the game's files.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>

#include "eng/device.h"
#include "eng/log.h"
#include "eng/platform_services.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

namespace {

EM_JS(int, js_services_ready, (), { return globalThis['vantorelServices'] ? 1 : 0; });
EM_JS(void, js_share, (const uint8_t* bytes, int size, const char* subject, const char* text), {
  globalThis['vantorelServices'].share(size > 0 ? HEAPU8.slice(bytes, bytes + size) : null,
                                       UTF8ToString(subject), UTF8ToString(text));
});
EM_JS(int, js_open, (const char* url), {
  return globalThis['vantorelServices'].openUrl(UTF8ToString(url)) ? 1 : 0;
});
// The browser answers a copy later: a refusal is told on screen then; the game hears that the
// copy was asked for.
EM_JS(int, js_copy, (const char* text), {
  var services = globalThis['vantorelServices'];
  services.copyText(UTF8ToString(text)).then(function (copied) {
    if (!copied) services.toast('The text could not be copied');
  });
  return 1;
});
EM_JS(int, js_fullscreen_allowed, (), {
  return globalThis['vantorelServices'].fullscreenAllowed() ? 1 : 0;
});
EM_JS(void, js_fullscreen, (int on), { globalThis['vantorelServices'].fullscreen(on != 0); });
EM_JS(void, js_toast, (const char* text), {
  globalThis['vantorelServices'].toast(UTF8ToString(text));
});
EM_JS(void, js_want_notifications, (), { globalThis['vantorelServices'].wantNotifications(); });
EM_JS(int, js_notify, (const char* title, const char* text, const uint8_t* icon, int iconSize), {
  return globalThis['vantorelServices'].notify(UTF8ToString(title), UTF8ToString(text),
                                               iconSize > 0 ? HEAPU8.slice(icon, icon + iconSize) : null);
});
// Phones' browsers vibrate (after the page has had a tap); the others have no motor and say nothing.
EM_JS(void, js_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
EM_JS(int, js_prefers_reduced_motion, (), {
  return globalThis.matchMedia && globalThis.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
EM_JS(void, js_ask_permission_soon, (), { globalThis['vantorelServices'].askPermissionSoon(); });
EM_JS(void, js_close_notification, (int id), { globalThis['vantorelServices'].closeNotification(id); });

class WebShare final : public eng::ShareService {
 public:
  void share(const eng::ShareRequest& r) override {
    std::string bytes;
    if (!r.filePath.empty()) {
      auto read = eng::storage::readFile(r.filePath);
      if (read.ok()) bytes = std::move(read.bytes);
      else eng::logError("The picture to share could not be read: " + read.message);
    }
    js_share(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), r.subject.c_str(),
             r.text.c_str());
  }
};

class WebUrlOpener final : public eng::UrlOpener {
 public:
  using UrlOpener::open;
  // The page answers at once (a refused address, a blocked window).
  bool open(std::string_view url, LateFailure) override {
    return js_open(std::string(url).c_str()) != 0;
  }
};

class WebClipboard final : public eng::Clipboard {
 public:
  bool setText(std::string_view text) override { return js_copy(std::string(text).c_str()) != 0; }
};

class WebToast final : public eng::Toast {
 public:
  void show(std::string_view message) override { js_toast(std::string(message).c_str()); }
};

// The page shows notifications through its service worker once the player has allowed them; the
// request for permission waits for a tap (browsers refuse it without one).
class WebDisplay final : public eng::NotificationDisplay {
 public:
  std::optional<int> show(const eng::Notification& n, const eng::NotificationChannel&,
                          const std::string& icon) override {
    if (!icon.empty() && iconPath_ != icon) {
      auto read = eng::storage::readFile(icon);
      iconBytes_ = read.ok() ? std::move(read.bytes) : std::string();
      iconPath_ = icon;
    }
    const int id = js_notify(n.title.c_str(), n.text.c_str(),
                             reinterpret_cast<const uint8_t*>(iconBytes_.data()), int(iconBytes_.size()));
    if (id > 0) return id;
    if (!reported_) {
      reported_ = true;
      eng::log("Notifications are off: the browser has not allowed them; reminders stay scheduled");
    }
    return std::nullopt;
  }
  void close(int id) override { js_close_notification(id); }

 private:
  bool reported_ = false;
  std::string iconPath_, iconBytes_;
};

// Registering a channel is the game saying it will send reminders; the page asks for permission at
// the first tap after the game says the moment has come.
class WebNotifications final : public eng::NotificationService {
 public:
  explicit WebNotifications(std::shared_ptr<eng::NotificationService> inner)
      : inner_(std::move(inner)) {}
  void registerChannel(const eng::NotificationChannel& c) override {
    js_want_notifications();
    inner_->registerChannel(c);
  }
  // Browsers ask the player with a prompt of their own, at a tap: the page puts it at the next one.
  void requestPermission() override { js_ask_permission_soon(); }
  int send(const eng::Notification& n, std::string_view channel) override {
    return inner_->send(n, channel);
  }
  void cancelScheduled(std::string_view channel) override { inner_->cancelScheduled(channel); }
  void remove(int id) override { inner_->remove(id); }
  void setReceivedHandler(ReceivedHandler h) override { inner_->setReceivedHandler(std::move(h)); }
  void poll(int64_t now) override { inner_->poll(now); }
  std::vector<Pending> pending() const override { return inner_->pending(); }

 private:
  std::shared_ptr<eng::NotificationService> inner_;
};

}  // namespace

namespace eng {

void installWebServices(Engine&) {
  if (!js_services_ready()) {
    log("services.js is not loaded: sharing, links and reminders do nothing");
    return;
  }
  Device::setVibrator([](int milliseconds) { js_vibrate(milliseconds); });
  Device::setPrefersReducedMotion(js_prefers_reduced_motion() != 0);
  Services::setShare(std::make_shared<WebShare>());
  Services::setUrlOpener(std::make_shared<WebUrlOpener>());
  Services::setClipboard(std::make_shared<WebClipboard>());
  Services::setToast(std::make_shared<WebToast>());
  // The page fills the screen where the browser's Fullscreen API allows it.
  if (js_fullscreen_allowed())
    Device::setFullscreenSwitch([](bool on) { js_fullscreen(on ? 1 : 0); });
  const std::string data = storage::dataDirectory();
  auto scheduled = std::make_shared<ScheduledNotifications>(data + "/reminders.txt", data + "/icons",
                                                            std::make_shared<WebDisplay>());
  Services::setNotifications(std::make_shared<WebNotifications>(scheduled));
}

}  // namespace eng
#endif
