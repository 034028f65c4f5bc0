// The browser's providers: thin calls into services.js (Module.vantorelServices), which owns the
// Notifications API, the Web Share API, the clipboard, new tabs and the on-screen messages.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "eng/log.h"
#include "eng/platform_services.h"
#include "eng/storage/folders.h"

namespace {

EM_JS(int, js_services_ready, (), { return Module['vantorelServices'] ? 1 : 0; });
EM_JS(void, js_share, (const char* path, const char* subject, const char* text), {
  Module['vantorelServices'].share(UTF8ToString(path), UTF8ToString(subject), UTF8ToString(text));
});
EM_JS(int, js_open, (const char* url), {
  return Module['vantorelServices'].openUrl(UTF8ToString(url)) ? 1 : 0;
});
EM_JS(int, js_copy, (const char* text), {
  return Module['vantorelServices'].copyText(UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, js_toast, (const char* text), {
  Module['vantorelServices'].toast(UTF8ToString(text));
});
EM_JS(void, js_want_notifications, (), { Module['vantorelServices'].wantNotifications(); });
EM_JS(int, js_notify, (const char* title, const char* text, const char* icon), {
  return Module['vantorelServices'].notify(UTF8ToString(title), UTF8ToString(text),
                                           UTF8ToString(icon));
});
EM_JS(void, js_close_notification, (int id), { Module['vantorelServices'].closeNotification(id); });

class WebShare final : public eng::ShareService {
 public:
  void share(const eng::ShareRequest& r) override {
    js_share(r.filePath.c_str(), r.subject.c_str(), r.text.c_str());
  }
};

class WebUrlOpener final : public eng::UrlOpener {
 public:
  bool open(std::string_view url) override { return js_open(std::string(url).c_str()) != 0; }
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
// request for permission waits for the player's next tap (browsers refuse it without one).
class WebDisplay final : public eng::NotificationDisplay {
 public:
  std::optional<int> show(const eng::Notification& n, const eng::NotificationChannel&,
                          const std::string& icon) override {
    const int id = js_notify(n.title.c_str(), n.text.c_str(), icon.c_str());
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
};

// Registering a channel is the game saying it will send reminders: the page may ask at next tap.
class WebNotifications final : public eng::NotificationService {
 public:
  explicit WebNotifications(std::shared_ptr<eng::NotificationService> inner)
      : inner_(std::move(inner)) {}
  void registerChannel(const eng::NotificationChannel& c) override {
    js_want_notifications();
    inner_->registerChannel(c);
  }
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
  Services::setShare(std::make_shared<WebShare>());
  Services::setUrlOpener(std::make_shared<WebUrlOpener>());
  Services::setClipboard(std::make_shared<WebClipboard>());
  Services::setToast(std::make_shared<WebToast>());
  const std::string data = storage::dataDirectory();
  auto scheduled = std::make_shared<ScheduledNotifications>(data + "/reminders.txt", data + "/icons",
                                                            std::make_shared<WebDisplay>());
  Services::setNotifications(std::make_shared<WebNotifications>(scheduled));
}

}  // namespace eng
#endif
