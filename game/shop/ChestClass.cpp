#include "game/shop/ChestClass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "eng/clock.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/storage/preferences.h"
#include "game/audio/GameSound.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarTotal.h"

namespace {

// The whole text as an unsigned decimal number, or nothing (signs, spaces, overflow included).
std::optional<uint64_t> storedTicks(std::string_view text) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void ChestClass::start() {
  chestButton = getComponent<eng::ui::Button>();
  if (!chestButton) throw std::runtime_error("The chest has no button on its object");
  eng::GameObject* label = eng::find("txtTimeLeft");
  txtTimeLeft = label ? label->getComponent<eng::ui::Text>() : nullptr;
  if (!txtTimeLeft) throw std::runtime_error("The chest found no label txtTimeLeft");

  const eng::storage::Preferences& prefs = eng::storage::Preferences::shared();
  std::string stored = prefs.getString(prefString);
  std::optional<uint64_t> ticks = storedTicks(stored);
  lastChestOpen = ticks.value_or(0);
  if (!ticks && prefs.hasKey(prefString))
    eng::log("The chest's last opening \"" + stored + "\" is not a time; the chest is ready");
  // The stored opening was there but damaged (cut short, say): reading it as never opened would
  // give a reward early, so it counts as opened now.
  if (!prefs.hasKey(prefString) && prefs.lostValue(prefString)) {
    eng::storage::Preferences& store = eng::storage::Preferences::shared();
    lastChestOpen = eng::Clock::localTicks();
    store.setString(prefString, std::to_string(lastChestOpen));
    store.save();
    eng::logError("The chest's last opening was damaged; the chest counts as opened now");
  }

  if (!IsChestReady()) chestButton->setInteractable(false);
}

void ChestClass::update() {
  if (chestButton->interactable()) return;
  if (IsChestReady())
    chestButton->setInteractable(true);
  else
    txtTimeLeft->setText(StringTimeLeft());
}

float ChestClass::GetSecondsLeft() const {
  return secondsLeftSince(lastChestOpen);
}

uint64_t ChestClass::storedOpening() {
  return storedTicks(eng::storage::Preferences::shared().getString(prefString)).value_or(0);
}

float ChestClass::secondsLeftSince(uint64_t lastChestOpen) {
  // Unsigned on purpose: a clock set back to before the opening makes the difference huge, and
  // the chest ready, rather than locking it until the clock catches up.
  uint64_t elapsed = eng::Clock::localTicks() - lastChestOpen;
  uint64_t elapsedMs = elapsed / eng::Clock::kTicksPerMillisecond;
  return (waitTime - float(elapsedMs)) / 1000.0f;
}

bool ChestClass::IsChestReady() {
  if (!(GetSecondsLeft() < 0)) return false;
  txtTimeLeft->setText("Ready!");
  return true;
}

std::string ChestClass::StringTimeLeft() const {
  float s = GetSecondsLeft();
  // Only a locked chest shows this, within half an hour; the clamp keeps the casts defined.
  float bounded = std::clamp(s, -1e9f, 1e9f);
  long h = long(bounded) / 3600;
  float r = bounded - float(h) * 3600;
  long m = long(r) / 60;
  float sec = std::fmod(r, 60.0f);
  char text[64];
  std::snprintf(text, sizeof text, "%ldh %02ldm %02lds ", h, m, std::lround(sec));
  return text;
}

void ChestClass::ChestClick() {
  lastTapGaveReward_ = false;
  // The opening this chest read at its start may be old: another game on the same data folder,
  // or this one's own earlier menu, may have opened the chest since. The stored opening decides.
  eng::storage::Preferences& prefs = eng::storage::Preferences::shared();
  prefs.reload();
  lastChestOpen = storedOpening();
  if (!IsChestReady()) {
    chestButton->setInteractable(false);
    eng::log("The chest was opened elsewhere; it opens again in " + StringTimeLeft());
    return;
  }
  uint64_t now = eng::Clock::localTicks();
  if (!giveDailyReward()) {
    eng::logError("The chest stays ready: its reward could not be saved");
    showNotSaved();
    return;
  }
  lastChestOpen = now;
  prefs.setString(prefString, std::to_string(now));
  if (!prefs.save())
    eng::logError("The chest's opening could not be kept; it will be ready at the next start");
  chestButton->setInteractable(false);
  lastTapGaveReward_ = true;
}

bool ChestClass::giveDailyReward() {
  int n = eng::Random::range(1, 6);
  std::optional<PlayerData> saved;
  try {
    saved = SaveSystem::LoadPlayer();
  } catch (const std::exception& failure) {
    eng::logError(std::string("The chest cannot read the save: ") + failure.what());
    return false;
  }
  int32_t stars = saved ? saved->stars : 0;
  std::optional<std::vector<int32_t>> scores =
      saved ? saved->scores : std::vector<int32_t>{0, 0, 0};
  try {
    SaveSystem::SavePlayer(addStars(stars, n), scores, 1);
  } catch (const std::exception& failure) {
    eng::logError(std::string("The chest's reward cannot be saved: ") + failure.what());
    return false;
  }

  // The stars are in the save: whatever goes wrong in showing them, the opening counts.
  try {
    panelReward->setActive(true);
    if (eng::GameObject* label = eng::find("txtDailyRewardGot"))
      if (auto* text = label->getComponent<eng::ui::Text>())
        text->setText("You got +" + std::to_string(n) + " new stars.");
    GameSound::PlaySpecificSound(GameSound::STAR_COLLECTED);
  } catch (const std::exception& failure) {
    eng::logError(std::string("The chest's reward panel cannot be shown: ") + failure.what());
  }
  return true;
}

// The refusal goes where a reward would have shown, with no star and no sound.
void ChestClass::showNotSaved() {
  try {
    panelReward->setActive(true);
    if (eng::GameObject* label = eng::find("txtDailyRewardGot"))
      if (auto* text = label->getComponent<eng::ui::Text>())
        text->setText("Your reward could not be saved.");
  } catch (const std::exception& failure) {
    eng::logError(std::string("The chest's reward panel cannot be shown: ") + failure.what());
  }
}

bool ChestClass::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"ChestClick", &ChestClass::ChestClick}});
}
