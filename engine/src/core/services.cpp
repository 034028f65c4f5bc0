/*
 * Holds the calling thread's platform services, settings and clock, each service starting as a
 * Null implementation that a setter can replace. Callers reach them by reference through Services,
 * while ServicesSystem polls the URL opener and then the notifications on input. The Null versions
 * of those two queue what they are given and call back only from poll(), so handlers do not run
 * inside send() or open().
 */
#include "eng/services.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

namespace eng {
namespace {

struct ServiceState {
  std::shared_ptr<NotificationService> notifications = std::make_shared<NullNotifications>();
  std::shared_ptr<ShareService> share = std::make_shared<NullShare>();
  std::shared_ptr<UrlOpener> urlOpener = std::make_shared<NullUrlOpener>();
  std::shared_ptr<Clipboard> clipboard = std::make_shared<NullClipboard>();
  std::shared_ptr<Toast> toast = std::make_shared<NullToast>();
  std::shared_ptr<ScreenCapture> capture = std::make_shared<NullScreenCapture>();
  AppSettings settings;
  std::function<int64_t()> clock;
};

ServiceState& state() {
  thread_local ServiceState s;
  return s;
}

// A null provider puts a fresh Null in the slot, so the slots are never empty and the getters can
// dereference them unchecked. The old provider loses this owner, so a reference from a getter must
// not be kept across a setter call.
template <class Null, class T>
void put(std::shared_ptr<T>& slot, std::shared_ptr<T> provider) {
  slot = provider ? std::move(provider) : std::make_shared<Null>();
}

}  // namespace

int64_t WallClock::now() {
  // An empty clock means system time, in whole seconds since the epoch.
  if (state().clock) return state().clock();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::set(std::function<int64_t()> clock) {
  state().clock = std::move(clock);
}

std::string WallClock::localText(int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void NullNotifications::registerChannel(const NotificationChannel& channel) {
  channels_.push_back(channel);
}

int NullNotifications::send(const Notification& notification, std::string_view channel) {
  ++sends_;
  const int id = nextId_++;
  pending_.push_back({id, std::string(channel), notification});
  return id;
}

void NullNotifications::cancelScheduled(std::string_view channel) {
  std::erase_if(pending_, [&](const Pending& p) { return p.channel == channel; });
}

void NullNotifications::remove(int id) {
  removed_.push_back(id);
  std::erase(shown_, id);
}

void NullNotifications::setReceivedHandler(ReceivedHandler handler) {
  handler_ = std::move(handler);
}

void NullNotifications::poll(int64_t now) {
  // Handlers may schedule or cancel: work on what was due when the poll began.
  std::vector<ReceivedNotification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The exact second counts as due: with fireTime 100, poll(99) leaves it and poll(100) shows
    // it.
    if (it->notification.fireTime > now) {
      ++it;
      continue;
    }
    const int shownId = nextShownId_++;
    shown_.push_back(shownId);
    // Copied before a repeat moves on, so the handler sees the showing that was due, under its
    // shown id rather than the id send() returned.
    due.push_back({shownId, it->channel, it->notification});
    if (it->notification.repeatInterval > 0) {
      it->notification.moveToNextShowing(now);
      ++it;
    } else {
      it = pending_.erase(it);
    }
  }
  for (const auto& r : due)
    if (handler_) handler_(r);
}

bool isOpenableAddress(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "file";
}

bool NullUrlOpener::open(std::string_view url, LateFailure failedLater) {
  if (fails) return false;
  opened_.emplace_back(url);
  if (failsLater && failedLater) failing_.push_back(std::move(failedLater));
  return true;
}

void NullUrlOpener::poll() {
  std::vector<LateFailure> failed;
  // Taking the list first lets a callback call open() again: a new failure waits for the next poll
  // instead of growing the list being walked.
  failed.swap(failing_);
  for (auto& f : failed) f();
}

bool NullClipboard::setText(std::string_view text) {
  if (fails) return false;
  text_ = text;
  return true;
}

NotificationService& Services::notifications() {
  return *state().notifications;
}
ShareService& Services::share() {
  return *state().share;
}
UrlOpener& Services::urlOpener() {
  return *state().urlOpener;
}
Clipboard& Services::clipboard() {
  return *state().clipboard;
}
Toast& Services::toast() {
  return *state().toast;
}
ScreenCapture& Services::screenCapture() {
  return *state().capture;
}
AppSettings& Services::settings() {
  return state().settings;
}

void Services::setNotifications(std::shared_ptr<NotificationService> p) {
  put<NullNotifications>(state().notifications, std::move(p));
}
void Services::setShare(std::shared_ptr<ShareService> p) {
  put<NullShare>(state().share, std::move(p));
}
void Services::setUrlOpener(std::shared_ptr<UrlOpener> p) {
  put<NullUrlOpener>(state().urlOpener, std::move(p));
}
void Services::setClipboard(std::shared_ptr<Clipboard> p) {
  put<NullClipboard>(state().clipboard, std::move(p));
}
void Services::setToast(std::shared_ptr<Toast> p) {
  put<NullToast>(state().toast, std::move(p));
}
void Services::setScreenCapture(std::shared_ptr<ScreenCapture> p) {
  put<NullScreenCapture>(state().capture, std::move(p));
}

void ServicesSystem::onInput(Engine&) {
  Services::urlOpener().poll();
  Services::notifications().poll(WallClock::now());
}

void Services::reset() {
  // Assigns over the old state in place, so a reference from settings() stays valid and reads
  // defaults, and the clock returns to system time.
  state() = ServiceState{};
}

}  // namespace eng
