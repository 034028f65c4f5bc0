#pragma once
// The projectile shop: browses the five projectile types with two arrows, shows each one's name,
// picture and price, buys one with stars from the save and confirms the choice with OK. The
// chosen type is proyIndice, which the battle's plane reads when it starts; purchases are kept in
// the preference store under "bullet1".."bullet4".
//
// Browsing shows a type by making it proyIndice, owned or not; only OK and closing the shop look
// at ownership. OK falls back to "Fire Ball" and says so, and a shop closed on a type not owned
// goes back to the last owned type it showed, so a type not owned never reaches a battle. A buy
// button out of reach reads how many stars are missing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/ui.h"
#include "game/shop/Browsing.h"

class SpriteChanger : public eng::Script<SpriteChanger> {
 public:
  static constexpr int kTypes = 5;

  // Projectile type 0 to 4 at all times.
  static thread_local int proyIndice;
  // Raised by an arrow press, lowered by the shop's next physics step.
  static thread_local bool btnOrientPressed;
  // The steps of the arrow presses made since the shop's last physics step.
  static thread_local int stepsPressed;

  // The five pictures, in catalogue order (scene).
  std::vector<eng::SpritePtr> proyectiles;
  // The message panel and its label (scene); shown for a refused purchase.
  eng::Ref<eng::GameObject> panelMensaje;
  eng::Ref<eng::ui::Text> txtNotice;

  // Resets the choice to "Fire Ball", links the widgets by name and tag, attaches the buy and OK
  // actions and reloads ownership. The display keeps its scene content until the first refresh.
  void start() override;
  // Serves the arrow presses made since the last step with one refresh.
  void fixedUpdate() override;
  // Shown again after closing on a type not owned: shows the type that stayed chosen.
  void onEnable() override;
  // Drops the presses not yet served and gives up a type not owned.
  void onDisable() override;

  // The buy button's action.
  void ApplyProjectile();
  // The OK button's action: an unowned type falls back to "Fire Ball".
  void SaveProjectilePref();
  // Clamps i to a type (clicking when it was one already) and shows that type.
  void ChangeIndexes(int& i);
  // Reloads ownership from the preference store.
  void SetTakenProjectiles();

  // The preference key that marks a type bought.
  static std::string keyOf(int index) { return "bullet" + std::to_string(index); }
  // The buy button's caption while the stars are short, and the message of OK on a type not
  // owned.
  static std::string missingStarsText(int64_t missing);
  static std::string notOwnedText(const std::string& type);

  bool callMethod(std::string_view name) override;

 private:
  void showMessage(std::string text);
  bool recordOwnership(int index);
  bool owned(int i) const { return requiredStars[size_t(i)] == 0; }
  // Makes the type in the list chosen, remembering it when it is owned.
  void choose(int i);
  // The price and the buy button for type i (ChangeIndexes' part after the browsing).
  void showPrice(int i);

  std::array<std::string, kTypes> typePro{"Fire Ball", "Electric Bullet", "Acid", "Plasma",
                                          "UV Bullet"};
  // A price becomes 0 once its type is owned.
  std::array<int32_t, kTypes> requiredStars{0, 50, 100, 200, 300};
  std::array<int32_t, kTypes> bulletsGotten{1, 0, 0, 0, 0};
  int lastOwned_ = 0;  // the last owned type shown: what closing the shop goes back to
  bool showChosenOnEnable_ = false;  // closed on a type not owned: the display is behind
  std::optional<std::string> buyCaption_;  // the buy button's own caption, given back in reach

  shop::Browsing browsing{"The shop"};
  eng::Ref<eng::ui::Text> txtREstrellas;
  eng::Ref<eng::ui::Text> txtCEstrellas;
  eng::Ref<eng::ui::Button> btnApply;
  eng::Ref<eng::ui::Button> btnOkPro;
};
