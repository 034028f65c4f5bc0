// The freedesktop notification service (org.freedesktop.Notifications) over sd-bus.
#ifndef __EMSCRIPTEN__
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

#include "eng/log.h"
#include "eng/platform_services.h"

namespace eng {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A server that does not answer within this is treated as absent: the game thread waits for it.
constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000;

class DbusDisplay final : public NotificationDisplay {
 public:
  explicit DbusDisplay(std::string appName) : appName_(std::move(appName)) {}
  ~DbusDisplay() override {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }

  std::optional<int> show(const Notification& n, const NotificationChannel& channel,
                          const std::string& icon) override {
    if (!connect()) return std::nullopt;
    // Importance 0-2 is low urgency; default and high are normal (critical would never expire).
    const uint8_t urgency = channel.importance >= 3 ? 1 : 0;
    const std::string iconUri = icon.empty() ? std::string() : "file://" + icon;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r;
    if (iconUri.empty()) {
      r = sd_bus_call_method(bus_, kService, kPath, kInterface, "Notify", &error, &reply,
                             "susssasa{sv}i", appName_.c_str(), 0u, "", n.title.c_str(),
                             n.text.c_str(), 0, 1, "urgency", "y", urgency, -1);
    } else {
      r = sd_bus_call_method(bus_, kService, kPath, kInterface, "Notify", &error, &reply,
                             "susssasa{sv}i", appName_.c_str(), 0u, icon.c_str(), n.title.c_str(),
                             n.text.c_str(), 0, 2, "urgency", "y", urgency, "image-path", "s",
                             iconUri.c_str(), -1);
    }
    std::optional<int> id;
    uint32_t shownId = 0;
    if (r < 0) {
      failOnce(std::string("no notification server answered (") +
               (error.message ? error.message : "unknown error") + ")");
    } else if (sd_bus_message_read(reply, "u", &shownId) < 0) {
      failOnce("the notification server gave an answer this game cannot read");
    } else {
      id = int(shownId);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return id;
  }

  void close(int id) override {
    if (id <= 0 || !connect()) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // A notification that is no longer shown is not an error worth a line: nothing changes.
    sd_bus_call_method(bus_, kService, kPath, kInterface, "CloseNotification", &error, nullptr, "u",
                       uint32_t(id));
    sd_bus_error_free(&error);
  }

 private:
  bool connect() {
    if (bus_) return true;
    if (noBus_) return false;
    const int r = sd_bus_open_user(&bus_);
    if (r < 0) {
      bus_ = nullptr;
      noBus_ = true;
      failOnce(std::string("no session bus (") + strerror(-r) + ")");
      return false;
    }
    sd_bus_set_method_call_timeout(bus_, kCallTimeoutMicroseconds);
    return true;
  }

  void failOnce(const std::string& why) {
    if (reported_) return;
    reported_ = true;
    log("Notifications are off: " + why + "; reminders stay scheduled");
  }

  std::string appName_;
  sd_bus* bus_ = nullptr;
  bool noBus_ = false;
  bool reported_ = false;
};

}  // namespace

std::shared_ptr<NotificationDisplay> makeDbusNotificationDisplay(std::string appName) {
  return std::make_shared<DbusDisplay>(std::move(appName));
}

}  // namespace eng
#endif
