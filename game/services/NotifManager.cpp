/*
 * Keeps one repeating reminder scheduled, with its state held in preferences so that it carries
 * over between runs. GenerateNotification stores "notscheduled" as 1, which makes later starts
 * return early. Once a reminder is received the handler stores 0, and the next start replaces the
 * schedule.
 */
#include "game/services/NotifManager.h"

#include <cmath>

#include "eng/device.h"
#include "eng/log.h"
#include "eng/storage/preferences.h"

namespace {
// Registering, cancelling and sending share this id, so the cancel covers what an earlier start
// sent.
constexpr const char* kChannel = "default_channel";
constexpr int64_t kRepeatSeconds = 4 * 3600;
}  // namespace

void NotifManager::start() {
  auto& prefs = eng::storage::Preferences::shared();
  if (prefs.getInt("notscheduled", 0) != 0) return;

  defaultNotificationChannel = {};
  defaultNotificationChannel.id = kChannel;
  defaultNotificationChannel.name = "Default Channel";
  defaultNotificationChannel.description = "Push Notification";
  defaultNotificationChannel.importance = 4;
  auto& service = eng::Services::notifications();
  service.registerChannel(defaultNotificationChannel);

  const eng::Notification reminder =
      GenerateNotification("Vantorel", "Get powers and defeat the chief!", waitTime);
  // A reminder received since the last one was scheduled cleared "notscheduled"; the earlier
  // schedule still repeats, and this one takes its place rather than doubling it.
  service.cancelScheduled(kChannel);
  service.send(reminder, kChannel);
  service.setReceivedHandler(&NotifManager::OnNotificationReceived);
}

eng::Notification NotifManager::GenerateNotification(const std::string& title,
                                                     const std::string& text, double fireTime) {
  eng::Notification n;
  n.title = title;
  n.text = text;
  // Hours become whole seconds, rounded to the nearest: 4 gives 14400 and 1.5 gives 5400.
  n.fireTime = eng::WallClock::now() + int64_t(std::llround(fireTime * 3600));
  n.repeatInterval = kRepeatSeconds;
  n.largeIcon = "icon_1";
  auto& prefs = eng::storage::Preferences::shared();
  prefs.setInt("notscheduled", 1);
  prefs.save();
  eng::log("Android notification created" + eng::WallClock::localText(n.fireTime));
  return n;
}

void NotifManager::OnNotificationReceived(const eng::ReceivedNotification& received) {
  auto& prefs = eng::storage::Preferences::shared();
  const int previous = prefs.getInt("previous", 0);
  // With ids 7, 8 and 9 in turn, 7 is stored, 8 removes 7 and stores 0, and 9 is stored; 8 itself
  // is not remembered.
  if (previous != 0) {
    eng::Services::notifications().remove(previous);
    prefs.setInt("previous", 0);
  } else {
    prefs.setInt("previous", received.id);
  }
  prefs.setInt("notscheduled", 0);
  prefs.save();
  eng::Device::vibrate();
}
