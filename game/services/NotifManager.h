#pragma once
// The reminder to come back: when it starts, unless a reminder is already scheduled, registers the
// channel "default_channel", schedules "Vantorel" / "Get powers and defeat the chief!" 4 hours
// ahead, repeating every 4 hours, and listens for reminders shown while the game runs.
//
// Preferences: "notscheduled" (non-zero: scheduled, and nothing received since) and "previous"
// (a received notification that the next one takes off the list; 0 for none).
#include <string>

#include "eng/behaviour.h"
#include "eng/services.h"

class NotifManager : public eng::Script<NotifManager> {
 public:
  static constexpr int waitTime = 4;  // hours until the reminder first fires

  void start() override;

  // Builds the reminder and marks it scheduled ("notscheduled" = 1); fireTime in hours from now.
  eng::Notification GenerateNotification(const std::string& title, const std::string& text,
                                         double fireTime);

  // The received-notification handler: every other one takes the one before it off the list,
  // and each one clears "notscheduled" and vibrates.
  static void OnNotificationReceived(const eng::ReceivedNotification& received);

 private:
  eng::NotificationChannel defaultNotificationChannel;
};
