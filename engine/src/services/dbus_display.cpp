// The freedesktop notification service (org.freedesktop.Notifications) over sd-bus. Every call
// runs on a thread of the display's own, so a server that is slow or does not answer never holds
// the game: show() waits a few milliseconds for the server's number (which the game keeps to take
// the notification off the list later) and otherwise answers with a number of its own that the
// thread maps to the server's once it arrives. A call that times out drops the connection; the
// next ones are refused for a while that doubles with each time-out, then the bus is opened again.
#ifndef __EMSCRIPTEN__
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "eng/log.h"
#include "eng/platform_services.h"

namespace eng {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A server that does not answer within this is treated as gone (on the display's thread).
constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000;
// How long show() waits for the server's number before answering with one of its own: a server
// that answers at all does so in a few milliseconds, and a reminder comes once in hours.
constexpr auto kAnswerWait = std::chrono::milliseconds(25);
// Numbers of our own start here, above what a server hands out in a session.
constexpr int kFirstOwnId = 1 << 30;
constexpr auto kFirstBackOff = std::chrono::seconds(2);
constexpr auto kLongestBackOff = std::chrono::seconds(120);

using Clock = std::chrono::steady_clock;

class DbusDisplay final : public NotificationDisplay {
 public:
  explicit DbusDisplay(std::string appName) : appName_(std::move(appName)) {}
  ~DbusDisplay() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }

  std::optional<int> show(const Notification& n, const NotificationChannel& channel,
                          const std::string& icon) override {
    std::unique_lock lock(mutex_);
    if (noBus_) return std::nullopt;
    if (Clock::now() < retryAt_) {
      failOnceLocked("the notification server did not answer; trying again later");
      return std::nullopt;
    }
    startLocked();
    const int own = nextOwnId_++;
    // Importance 0-2 is low urgency; default and high are normal (critical would never expire).
    const uint8_t urgency = channel.importance >= 3 ? 1 : 0;
    tasks_.push_back([this, own, title = n.title, text = n.text, icon, urgency] {
      notify(own, title, text, icon, urgency);
    });
    wake_.notify_all();
    // The server's own number when it answers at once, as it does when it is there at all.
    answered_.wait_for(lock, kAnswerWait, [&] { return serverIds_.count(own) || failed_.count(own); });
    if (failed_.erase(own)) return std::nullopt;
    if (auto it = serverIds_.find(own); it != serverIds_.end()) {
      const int id = it->second;
      serverIds_.erase(it);
      return id;
    }
    pendingOwn_.insert(own);
    return own;
  }

  void close(int id) override {
    if (id <= 0) return;
    std::lock_guard lock(mutex_);
    if (noBus_ || Clock::now() < retryAt_) return;
    startLocked();
    tasks_.push_back([this, id] { closeOnBus(id); });
    wake_.notify_all();
  }

 private:
  void startLocked() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { loop(); });
  }

  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  // On the display's thread from here on.
  bool connect() {
    if (bus_) return true;
    const int r = sd_bus_open_user(&bus_);
    if (r < 0) {
      bus_ = nullptr;
      std::lock_guard lock(mutex_);
      noBus_ = true;
      failOnceLocked(std::string("no session bus (") + strerror(-r) + ")");
      return false;
    }
    sd_bus_set_method_call_timeout(bus_, kCallTimeoutMicroseconds);
    return true;
  }

  // A call that failed: one that timed out drops the connection and waits before the next try.
  void failed(int r, const sd_bus_error& error) {
    const bool timedOut = r == -ETIMEDOUT || sd_bus_error_has_name(&error, SD_BUS_ERROR_TIMEOUT) ||
                          sd_bus_error_has_name(&error, SD_BUS_ERROR_NO_REPLY);
    std::lock_guard lock(mutex_);
    failOnceLocked(std::string("no notification server answered (") +
                   (error.message ? error.message : strerror(-r)) + ")");
    if (!timedOut) return;
    if (bus_) {
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
    }
    retryAt_ = Clock::now() + backOff_;
    backOff_ = std::min<Clock::duration>(backOff_ * 2, kLongestBackOff);
    tasks_.clear();  // what was asked meanwhile would wait for the same silent server
  }

  void notify(int own, const std::string& title, const std::string& text,
              const std::string& icon, uint8_t urgency) {
    std::optional<int> id;
    if (connect()) {
      const std::string iconUri = icon.empty() ? std::string() : "file://" + icon;
      sd_bus_error error = SD_BUS_ERROR_NULL;
      sd_bus_message* reply = nullptr;
      int r;
      if (iconUri.empty()) {
        r = sd_bus_call_method(bus_, kService, kPath, kInterface, "Notify", &error, &reply,
                               "susssasa{sv}i", appName_.c_str(), 0u, "", title.c_str(),
                               text.c_str(), 0, 1, "urgency", "y", urgency, -1);
      } else {
        r = sd_bus_call_method(bus_, kService, kPath, kInterface, "Notify", &error, &reply,
                               "susssasa{sv}i", appName_.c_str(), 0u, icon.c_str(), title.c_str(),
                               text.c_str(), 0, 2, "urgency", "y", urgency, "image-path", "s",
                               iconUri.c_str(), -1);
      }
      uint32_t shownId = 0;
      if (r < 0) {
        failed(r, error);
      } else if (sd_bus_message_read(reply, "u", &shownId) < 0) {
        std::lock_guard lock(mutex_);
        failOnceLocked("the notification server gave an answer this game cannot read");
      } else {
        id = int(shownId);
        std::lock_guard lock(mutex_);
        backOff_ = kFirstBackOff;
      }
      sd_bus_error_free(&error);
      sd_bus_message_unref(reply);
    }
    std::lock_guard lock(mutex_);
    if (pendingOwn_.erase(own)) {
      // show() answered with our number already: later closes of it go to the server's.
      if (id) ownToServer_[own] = *id;
    } else if (id) {
      serverIds_[own] = *id;
    } else {
      failed_.insert(own);
    }
    answered_.notify_all();
  }

  void closeOnBus(int id) {
    {
      std::lock_guard lock(mutex_);
      if (id >= kFirstOwnId) {
        auto it = ownToServer_.find(id);
        if (it == ownToServer_.end()) return;  // never shown
        id = it->second;
        ownToServer_.erase(it);
      }
    }
    if (!connect()) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // A notification that is no longer shown is not an error worth a line: nothing changes.
    const int r = sd_bus_call_method(bus_, kService, kPath, kInterface, "CloseNotification",
                                     &error, nullptr, "u", uint32_t(id));
    if (r < 0 && (r == -ETIMEDOUT || sd_bus_error_has_name(&error, SD_BUS_ERROR_NO_REPLY)))
      failed(r, error);
    sd_bus_error_free(&error);
  }

  void failOnceLocked(const std::string& why) {
    if (reported_) return;
    reported_ = true;
    log("Notifications are off: " + why + "; reminders stay scheduled");
  }

  std::string appName_;
  sd_bus* bus_ = nullptr;  // the display's thread alone touches it (and the destructor)
  std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::deque<std::function<void()>> tasks_;
  std::thread thread_;
  bool stopping_ = false;
  bool noBus_ = false;
  bool reported_ = false;
  Clock::time_point retryAt_{};
  Clock::duration backOff_ = kFirstBackOff;
  int nextOwnId_ = kFirstOwnId;
  std::map<int, int> serverIds_;    // answered while show() still waited
  std::set<int> failed_;            // failed while show() still waited
  std::set<int> pendingOwn_;        // answered with our own number, the server's still to come
  std::map<int, int> ownToServer_;  // our numbers whose server numbers came later
};

}  // namespace

std::shared_ptr<NotificationDisplay> makeDbusNotificationDisplay(std::string appName) {
  return std::make_shared<DbusDisplay>(std::move(appName));
}

}  // namespace eng
#endif
