#include "game/platform/ServicesSetup.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/platform_services.h"
#include "eng/storage/folders.h"
#include "game/content/art/InSlices.h"
#include "game/platform/NotificationIcons.h"
#include "game/platform/PrivacyPage.h"
#include "game/scenes/GameSettings.h"
#include "game/services/GameIdentity.h"

namespace content {

namespace {

// The reminder's icon made in parts, for prepareSoon: the two pictures it shows and then the
// badge, each painted a slice at a time, then its PNG, then the file. Each job does a moment of
// the work in its hand-over, so the parts run in order on the game thread; the last job does
// whatever is left.
constexpr auto kMoment = std::chrono::milliseconds(2);

[[maybe_unused]] std::vector<eng::PreparationJob> reminderIconJobs(const std::string& folder) {
  constexpr int kJobs = 80;
  struct State {
    bool started = false, done = false;
    std::optional<art::PictureInSlices> chief, hero, icon;
    std::optional<art::Picture> chiefMade, heroMade, iconMade;
  };
  auto state = std::make_shared<State>();
  std::vector<eng::PreparationJob> jobs;
  for (int i = 0; i < kJobs; ++i) {
    const bool last = i + 1 == kJobs;
    jobs.push_back({"reminder icon", [state, folder, last]() -> std::function<void()> {
                      return [state, folder, last] {
                        State& s = *state;
                        if (s.done) return;
                        if (!s.started) {
                          s.started = true;
                          if (auto png = cachedNotificationIconPng()) {
                            s.done = true;
                            installNotificationIcon(folder, *png);
                            return;
                          }
                          s.chief.emplace([] { return art::boss(1); });
                          s.hero.emplace([] { return art::plane(0); });
                        }
                        const auto until = last ? std::chrono::steady_clock::time_point::max()
                                                : std::chrono::steady_clock::now() + kMoment;
                        auto paint = [&](std::optional<art::PictureInSlices>& p,
                                         std::optional<art::Picture>& made) {
                          if (made) return true;
                          if (!p->step(until)) return false;
                          made = p->take();
                          return true;
                        };
                        if (!paint(s.chief, s.chiefMade) || !paint(s.hero, s.heroMade)) return;
                        if (!s.icon)
                          s.icon.emplace([&s] {
                            return art::reminderIcon(kReminderIconPixels, *s.chiefMade,
                                                     *s.heroMade);
                          });
                        if (!paint(s.icon, s.iconMade)) return;
                        s.done = true;
                        installNotificationIcon(folder, keepNotificationIconPng(*s.iconMade));
                      };
                    }});
  }
  return jobs;
}

}  // namespace

void setUpServices(eng::Engine& engine, eng::Platform& platform) {
  const std::string data = eng::storage::dataDirectory();
#if !defined(VANTOREL_WEB)
  // The browser opens the game's own copy: the page works with no network and no web build.
  if (!std::getenv("VANTOREL_PRIVACY_URL")) eng::Services::settings().privacyUrl = installPrivacyPage(data);
#endif
  GameIdentity::apply();
  const std::string icons = data + "/icons";
  eng::installPlatformServices(engine, platform, {icons});
  // The player's vibration and full-screen choices, now that the device's providers are in.
  GameSettings::apply();
  // Without its icon the reminder still comes, plainer.
#if defined(VANTOREL_WEB)
  // A page paints on its one thread, and the first reminder is hours away: after the first frame,
  // in slices (see reminderIconJobs).
  engine.prepareSoon(reminderIconJobs(icons));
#else
  installNotificationIcons(icons);
#endif
}

}  // namespace content
