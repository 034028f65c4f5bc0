#pragma once
// The providers behind eng::Services on the desktop and in the browser.
//
//   eng::installPlatformServices(engine, platform, {});   // once, after the platform
//
// Desktop: reminders kept in the data folder and shown through the freedesktop notification
// service on the session bus (sd-bus); web addresses opened with xdg-open (spawned with its
// arguments, never through a shell); sharing saves the picture, puts the text on the clipboard and
// says so on screen. Browser: the providers of services.js (Notifications API through the service
// worker, Web Share API, a new tab for addresses).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/services.h"

namespace eng {

class Platform;

// Shows one notification on the device and takes it off again; the schedule lives elsewhere.
class NotificationDisplay {
 public:
  virtual ~NotificationDisplay() = default;
  // The shown notification's identifier, or nothing (with a log line) when it could not be shown.
  // `icon` is the path of the icon's PNG file, empty for none.
  virtual std::optional<int> show(const Notification& n, const NotificationChannel& channel,
                                  const std::string& icon) = 0;
  virtual void close(int id) = 0;
};

// A NotificationService whose schedules outlive the game: they are kept in a file (replaced
// atomically on each change) and shown by a NotificationDisplay when they fall due. A schedule that
// fell due while the game was closed is shown once at the first poll; a repeating one then waits
// for its next time still ahead. Each showing gets an identifier of the provider's own, never the
// display's: the display's numbers start again with each run (and the desktop's depend on how
// fast its server answers), while the game keeps the identifier across runs. Each run's
// identifiers start from a different place, so one kept from an earlier run names nothing of this
// one, and remove() takes off only what this provider showed.
//
// The file's lines and what a reader makes of good and damaged ones are sampled in
// tests/data/reminders_samples.txt, which the service worker's reader is held to as well.
class ScheduledNotifications final : public NotificationService {
 public:
  // storePath: the schedules' file. iconFolder: where icons are found as <name>.png.
  ScheduledNotifications(std::string storePath, std::string iconFolder,
                         std::shared_ptr<NotificationDisplay> display);

  void registerChannel(const NotificationChannel& channel) override;
  int send(const Notification& notification, std::string_view channel) override;
  void cancelScheduled(std::string_view channel) override;
  void remove(int id) override;
  void setReceivedHandler(ReceivedHandler handler) override;
  void poll(int64_t now) override;
  std::vector<Pending> pending() const override { return pending_; }

 private:
  void load();
  void save();

  std::string storePath_, iconFolder_;
  std::shared_ptr<NotificationDisplay> display_;
  std::vector<NotificationChannel> channels_;
  std::vector<Pending> pending_;
  ReceivedHandler handler_;
  int64_t nextId_ = 1;
  int nextShowing_ = 1;            // the identifier of this run's next showing
  std::map<int, int> shownThisRun_;  // this run's showings not removed: ours -> the display's
};

// The freedesktop notification service on the session bus. Without a bus or a server it writes
// one log line, and shows nothing.
std::shared_ptr<NotificationDisplay> makeDbusNotificationDisplay(std::string appName);

// Opens addresses with `program url`, spawned directly (no shell). False when it cannot start;
// its own failure (no browser) is logged once noticed.
std::shared_ptr<UrlOpener> makeSpawnUrlOpener(std::string program = "xdg-open");

// The desktop's clipboard through SDL. A copy counts only when it reached the system's clipboard:
// without a window, or under a video driver with no clipboard of its own, it is refused with a
// log line.
std::shared_ptr<Clipboard> makeSdlClipboard();

// Linux has no share sheet: the text goes to Services::clipboard() and Services::toast() says where
// the picture was saved and whether the text was copied.
std::shared_ptr<ShareService> makeDesktopShare();

// Short messages drawn over the game, on the bottom of the view, for a few real seconds.
std::shared_ptr<Toast> makeOverlayToast(RenderSystem& render);

struct PlatformServicesOptions {
  // Where the notification icons are written as <name>.png; the data folder's "icons" if empty.
  std::string iconFolder;
};

// Installs this platform's providers and the ServicesSystem on the engine.
void installPlatformServices(Engine& engine, Platform& platform,
                             const PlatformServicesOptions& options);

}  // namespace eng
