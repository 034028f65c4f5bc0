#pragma once
// Services of the system around the game: local notifications, the share sheet, the web-address
// opener, the clipboard, short on-screen messages, screen capture, the wall clock and the
// application's own settings (package identifier, store host, privacy page).
//
// Each service is one interface with a provider that the platform installs (the desktop's D-Bus
// notifications, the browser's Web Share API...). Until one is installed, and always in tests and
// headless runs, a null provider stands in: it does nothing on the device, remembers what it was
// asked so tests can look, and never throws. A null provider can be told to fail, to stand for a
// device that refuses.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/engine.h"
#include "eng/image.h"

namespace eng {

// Seconds since 1970-01-01 UTC. The game's notion of "now" for anything that outlives a run
// (reminders); tests set it.
class WallClock {
 public:
  static int64_t now();
  // An empty function restores the system clock.
  static void set(std::function<int64_t()> clock);
  // "YYYY-MM-DD HH:MM:SS" in the local time zone.
  static std::string localText(int64_t seconds);
};

// ---- Notifications ----

// Importance on the usual scale: none 0, low 2, default 3, high 4.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 0;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  int lockScreenVisibility = 0;
  std::vector<int64_t> vibrationPattern;
};

struct Notification {
  std::string title;
  std::string text;
  int64_t fireTime = 0;        // WallClock seconds; 0 is unset
  int64_t repeatInterval = 0;  // seconds between showings after the first; 0 shows it once
  std::string largeIcon;       // an icon name the platform installed ("icon_1")
  std::string smallIcon;

  // After a showing at `now`: the next fire time still ahead. Showings missed meanwhile (a game
  // closed for a day) are not made up, so a long absence gives one reminder, not a pile of them.
  void moveToNextShowing(int64_t now) {
    fireTime += ((now - fireTime) / repeatInterval + 1) * repeatInterval;
  }
};

struct ReceivedNotification {
  int id = 0;  // what remove() takes to take it off the list
  std::string channel;
  Notification notification;
};

class NotificationService {
 public:
  using ReceivedHandler = std::function<void(const ReceivedNotification&)>;
  virtual ~NotificationService() = default;

  virtual void registerChannel(const NotificationChannel& channel) = 0;
  // Schedules a notification on a registered channel; it is shown at its fire time, then every
  // repeat interval. Returns an identifier of the schedule (0 when it could not be scheduled).
  virtual int send(const Notification& notification, std::string_view channel) = 0;
  // Drops every schedule on the channel; what is already shown stays.
  virtual void cancelScheduled(std::string_view channel) = 0;
  // Takes a shown notification off the list; an identifier that is not shown changes nothing.
  virtual void remove(int id) = 0;
  // Called for each notification shown while the game runs. One handler; a new one replaces it.
  virtual void setReceivedHandler(ReceivedHandler handler) = 0;
  // The game has come to a good moment to ask the player whether reminders may be shown; a device
  // that asks (a browser, at the player's next tap) asks once, one that needs no leave ignores it.
  virtual void requestPermission() {}
  // Shows what has fallen due by `now`; the engine calls it once per frame.
  virtual void poll(int64_t now) = 0;
  // The schedules still waiting, for tests and the debug state.
  struct Pending {
    int id = 0;
    std::string channel;
    Notification notification;
  };
  virtual std::vector<Pending> pending() const = 0;
};

// Keeps schedules in memory and "shows" them by calling the handler when polled: what a device
// without a notification service gets, and what the game's tests drive.
class NullNotifications final : public NotificationService {
 public:
  void registerChannel(const NotificationChannel& channel) override;
  int send(const Notification& notification, std::string_view channel) override;
  void cancelScheduled(std::string_view channel) override;
  void remove(int id) override;
  void setReceivedHandler(ReceivedHandler handler) override;
  void requestPermission() override { ++permissionRequests_; }
  void poll(int64_t now) override;
  std::vector<Pending> pending() const override { return pending_; }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Identifiers shown and not removed since, in the order shown.
  const std::vector<int>& shown() const { return shown_; }
  const std::vector<int>& removed() const { return removed_; }
  bool hasHandler() const { return bool(handler_); }
  int sendCount() const { return sends_; }
  int permissionRequests() const { return permissionRequests_; }

 private:
  std::vector<NotificationChannel> channels_;
  std::vector<Pending> pending_;
  std::vector<int> shown_, removed_;
  ReceivedHandler handler_;
  int nextId_ = 1;
  int nextShownId_ = 1;
  int sends_ = 0;
  int permissionRequests_ = 0;
};

// ---- Share sheet ----

struct ShareRequest {
  std::string filePath;  // empty: nothing attached
  std::string subject;
  std::string text;
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  // Hands the request to the device's share sheet. The outcome (shared, cancelled) arrives later if
  // at all; the provider writes its own log line and on-screen message when sharing fails.
  virtual void share(const ShareRequest& request) = 0;
};

class NullShare final : public ShareService {
 public:
  void share(const ShareRequest& request) override { requests_.push_back(request); }
  const std::vector<ShareRequest>& requests() const { return requests_; }

 private:
  std::vector<ShareRequest> requests_;
};

// ---- Web addresses ----

class UrlOpener {
 public:
  // Called on the game thread, from poll(), when an address that open() handed over turns out
  // not to have opened (a desktop's opener program exited with a failure).
  using LateFailure = std::function<void()>;
  virtual ~UrlOpener() = default;
  // Opens the address in the browser. False when it could not be handed over (or is not a web
  // page or a file: the desktop takes http, https and file addresses, the browser http and https
  // ones, relative to the page); the caller reports.
  virtual bool open(std::string_view url, LateFailure failedLater) = 0;
  bool open(std::string_view url) { return open(url, {}); }
  // Hears what became of the addresses handed over; the engine calls it once per frame.
  virtual void poll() {}
};

class NullUrlOpener final : public UrlOpener {
 public:
  using UrlOpener::open;
  bool open(std::string_view url, LateFailure failedLater) override;
  void poll() override;
  const std::vector<std::string>& opened() const { return opened_; }
  bool fails = false;       // refuses at once
  bool failsLater = false;  // hands over, then reports the failure at the next poll

 private:
  std::vector<std::string> opened_;
  std::vector<LateFailure> failing_;
};

// Whether the address is an http, https or file one (the scheme in any case): what the desktop
// opens.
bool isOpenableAddress(std::string_view url);

// ---- Clipboard ----

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool setText(std::string_view text) = 0;
};

class NullClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override;
  const std::string& text() const { return text_; }
  bool fails = false;

 private:
  std::string text_;
};

// ---- Short on-screen messages ----

class Toast {
 public:
  virtual ~Toast() = default;
  // Shows the message for a few seconds over the game, replacing one still shown.
  virtual void show(std::string_view message) = 0;
};

class NullToast final : public Toast {
 public:
  void show(std::string_view message) override { messages_.emplace_back(message); }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

// ---- Screen capture ----

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // The game view as drawn this frame (call after drawing: a routine waiting EndOfFrame), RGB with
  // alpha 255, Screen::width() by Screen::height(). Empty when it cannot be read.
  virtual PixelBuffer capture() = 0;
};

// Captures nothing: headless runs draw no pixels. Tests may hand it a picture to return.
class NullScreenCapture final : public ScreenCapture {
 public:
  PixelBuffer capture() override { return picture; }
  PixelBuffer picture;
};

// ---- The application's own settings ----

// What the game tells the services about itself; the game fills it at start-up (tests too).
struct AppSettings {
  std::string appName;     // shown by the desktop's notification server
  std::string packageId;   // the application's package identifier
  std::string storeHost;   // host of the store's app-details page
  std::string privacyUrl;  // the privacy policy page

  // The store's app-details address up to and including "?id=".
  std::string storeLink() const { return "https://" + storeHost + "/store/apps/details?id="; }
};

// ---- Where the providers live ----

class Services {
 public:
  static NotificationService& notifications();
  static ShareService& share();
  static UrlOpener& urlOpener();
  static Clipboard& clipboard();
  static Toast& toast();
  static ScreenCapture& screenCapture();
  static AppSettings& settings();

  // A null pointer puts a fresh null provider back.
  static void setNotifications(std::shared_ptr<NotificationService> provider);
  static void setShare(std::shared_ptr<ShareService> provider);
  static void setUrlOpener(std::shared_ptr<UrlOpener> provider);
  static void setClipboard(std::shared_ptr<Clipboard> provider);
  static void setToast(std::shared_ptr<Toast> provider);
  static void setScreenCapture(std::shared_ptr<ScreenCapture> provider);

  // Every provider back to a fresh null one, the settings and the clock to their defaults.
  static void reset();
};

// Lets the services report in each frame's input phase, before the frame's behaviours run: the
// address opener hears of openings that failed, and the notification service, polled with the
// wall clock, shows what has fallen due.
class ServicesSystem final : public System {
 public:
  void onInput(Engine& engine) override;
};

}  // namespace eng
