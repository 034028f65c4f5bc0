#include "game/shop/SpriteChanger.h"

#include <charconv>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/storage/preferences.h"
#include "game/audio/GameSound.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarTotal.h"

thread_local int SpriteChanger::proyIndice = 0;
thread_local bool SpriteChanger::btnOrientPressed = false;
thread_local int SpriteChanger::stepsPressed = 0;

namespace {

constexpr eng::Color kRed{1, 0, 0, 1};
// A purchase that the data folder refused (read-only, full): said where the player looks.
constexpr const char* kNotSaved = "The purchase could not be saved. No stars were spent.";

// The whole text as a decimal number, or nothing (spaces, fractions and overflow included).
std::optional<int32_t> wholeNumber(std::string_view text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool isType(int i) {
  return i >= 0 && i < SpriteChanger::kTypes;
}

}  // namespace

void SpriteChanger::start() {
  proyIndice = 0;
  lastOwned_ = 0;
  browsing.link(gameObject(), eng::findWithTag("tagbtnatras"), eng::findWithTag("tagbtnadelante"),
                eng::find("txtProType"));
  const std::string& shop = browsing.owner();
  txtREstrellas =
      shop::required<eng::ui::Text>(eng::findWithTag("RequiredStars"), shop, "price label");
  txtCEstrellas = shop::required<eng::ui::Text>(eng::find("txtMisEstrellas"), shop, "star label");
  btnApply = shop::required<eng::ui::Button>(eng::find("btnApply"), shop, "buy button");
  btnOkPro = shop::required<eng::ui::Button>(eng::find("btnOkPro"), shop, "OK button");

  btnApply->onClickSend(&gameObject(), "ApplyProjectile");
  btnOkPro->onClickSend(&gameObject(), "SaveProjectilePref");
  SetTakenProjectiles();
}

void SpriteChanger::fixedUpdate() {
  if (!btnOrientPressed) return;
  int i = shop::Browsing::takeSteps(proyIndice, stepsPressed, btnOrientPressed);
  ChangeIndexes(i);
  choose(i);
}

void SpriteChanger::onEnable() {
  if (!started() || !showChosenOnEnable_) return;
  showChosenOnEnable_ = false;
  browsing.show(proyIndice, typePro, proyectiles);
  showPrice(proyIndice);
}

// Only the choice is put right here: the shop may be closing with the whole menu, whose labels
// may be gone already. The display follows when the shop is shown again.
void SpriteChanger::onDisable() {
  shop::Browsing::dropSteps(stepsPressed, btnOrientPressed);
  if (isType(proyIndice) && owned(proyIndice)) return;
  proyIndice = isType(lastOwned_) && owned(lastOwned_) ? lastOwned_ : 0;
  showChosenOnEnable_ = true;
}

void SpriteChanger::choose(int i) {
  proyIndice = i;
  if (owned(i)) lastOwned_ = i;
}

void SpriteChanger::SetTakenProjectiles() {
  bulletsGotten[0] = 1;
  requiredStars[0] = 0;
  const eng::storage::Preferences& prefs = eng::storage::Preferences::shared();
  for (int k = 1; k < kTypes; ++k) {
    // Absent, a text, or any number but 1 reads as not bought.
    bulletsGotten[size_t(k)] = prefs.getInt(keyOf(k), 0);
    if (bulletsGotten[size_t(k)] == 1) requiredStars[size_t(k)] = 0;
  }
}

void SpriteChanger::ChangeIndexes(int& i) {
  browsing.refresh(i, typePro, proyectiles);
  showPrice(i);
}

void SpriteChanger::showPrice(int i) {
  txtREstrellas->setText(std::to_string(requiredStars[size_t(i)]));

  // The buy button follows the star label, which the save keeps up to date.
  std::optional<int32_t> stars = wholeNumber(txtCEstrellas->text());
  if (!stars) {
    eng::log("The star label does not hold a whole number: \"" + txtCEstrellas->text() + "\"");
    return;
  }
  bool affordable = *stars >= requiredStars[size_t(i)];
  btnApply->setInteractable(affordable);
  if (auto* caption = btnApply->gameObject().getComponentInChildren<eng::ui::Text>(true)) {
    caption->setColor(affordable ? eng::Color::white() : kRed);
    // A red button says what it waits for.
    if (!buyCaption_) buyCaption_ = caption->text();
    caption->setText(affordable ? *buyCaption_
                                : missingStarsText(int64_t(requiredStars[size_t(i)]) - *stars));
  }
}

std::string SpriteChanger::missingStarsText(int64_t missing) {
  return "Need " + std::to_string(missing) + (missing == 1 ? "\nmore star" : "\nmore stars");
}

void SpriteChanger::ApplyProjectile() {
  if (!btnApply || !btnApply->interactable()) return;
  if (!isType(proyIndice)) return;  // written from outside the shop: nothing is on show
  std::optional<PlayerData> saved;
  try {
    saved = SaveSystem::LoadPlayer();
  } catch (const std::exception& failure) {
    eng::logError(std::string("The shop cannot read the save: ") + failure.what());
    showMessage(kNotSaved);
    return;
  }
  if (!saved) return;  // the save system has logged that there is none

  const int index = proyIndice;
  const int32_t price = requiredStars[size_t(index)];
  if (saved->stars < price) {
    showMessage("Collect more stars to get this item.");
  } else if (price != 0) {
    try {
      SaveSystem::SavePlayer(addStars(saved->stars, -int64_t(price)), saved->scores, 1);
    } catch (const std::exception& failure) {
      eng::logError(std::string("The purchase stopped, the save cannot be written: ") +
                    failure.what());
      showMessage(kNotSaved);
      return;
    }
    eng::log("Stars applied with success");
    if (!recordOwnership(index)) {
      // Stars taken for an item the store cannot keep: put them back.
      try {
        SaveSystem::SavePlayer(saved->stars, saved->scores, 1);
        eng::logError("The purchase of " + typePro[size_t(index)] +
                      " could not be recorded; the stars were given back");
        showMessage(kNotSaved);
      } catch (const std::exception& failure) {
        eng::logError("The purchase of " + typePro[size_t(index)] +
                      " could not be recorded, nor the stars given back: " + failure.what());
        showMessage("The purchase could not be saved.");
      }
      return;
    }
    txtREstrellas->setText("0");
    SetTakenProjectiles();
    choose(index);
    GameSound::PlaySpecificSound(GameSound::STAR_COLLECTED);
  } else {
    GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
    showMessage("This item was already gotten.");
  }
}

// Writes the ownership key and keeps the store file in step; on failure the key goes back to
// what it held, so the running game agrees with what the next start will read.
bool SpriteChanger::recordOwnership(int index) {
  eng::storage::Preferences& prefs = eng::storage::Preferences::shared();
  const std::string key = keyOf(index);
  std::optional<int32_t> oldNumber;
  std::optional<std::string> oldText;
  if (prefs.hasKey(key)) {
    // A key reads the fallback through getInt only when it holds a text.
    if (prefs.getInt(key, 0) == prefs.getInt(key, 1))
      oldNumber = prefs.getInt(key, 0);
    else
      oldText = prefs.getString(key);
  }
  prefs.setInt(key, 1);
  if (prefs.save()) return true;
  if (oldNumber)
    prefs.setInt(key, *oldNumber);
  else if (oldText)
    prefs.setString(key, *oldText);
  else
    prefs.deleteKey(key);
  return false;
}

void SpriteChanger::SaveProjectilePref() {
  if (isType(proyIndice) && requiredStars[size_t(proyIndice)] == 0) return;
  const int shown = proyIndice;
  proyIndice = 0;
  ChangeIndexes(proyIndice);
  choose(0);
  // OK was the player's choice of what is shown: say why another one flies.
  if (isType(shown)) showMessage(notOwnedText(typePro[size_t(shown)]));
}

std::string SpriteChanger::notOwnedText(const std::string& type) {
  return type + " is not bought yet, so Fire Ball stays.";
}

void SpriteChanger::showMessage(std::string text) {
  panelMensaje->setActive(true);
  txtNotice->setText(std::move(text));
}

bool SpriteChanger::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"ApplyProjectile", &SpriteChanger::ApplyProjectile},
                         {"SaveProjectilePref", &SpriteChanger::SaveProjectilePref},
                         {"SetTakenProjectiles", &SpriteChanger::SetTakenProjectiles}});
}
