#pragma once
// The menu's three star panels, each built hidden under the menu's canvas and returned so that a
// menu button can show it: the projectile shop, the plane chooser and the reward chest. Their
// behaviours start the first time the panel is shown.
#include "eng/game_object.h"

namespace content {

// "panelShop": the five projectile types with their battle bolts drawn large, price, the star
// total ("txtMisEstrellas"), Buy and OK, and the message panel for a refused purchase.
eng::GameObject& buildProjectileShop(eng::GameObject& canvas);
// "panelPlanes": the ten plane models as the battle draws them, with two arrows.
eng::GameObject& buildPlaneChooser(eng::GameObject& canvas);
// "panelChest": the chest button with its countdown ("txtTimeLeft") and the reward panel.
eng::GameObject& buildRewardChest(eng::GameObject& canvas);

// Builds the three panels under the menu's canvas and fills its empty places "btnShop",
// "btnPlanes" and "btnChest" with the buttons that open them. Call it after the widgets the panels
// must cover: they draw over whatever came before them.
void buildShopButtons(eng::GameObject& canvas);

}  // namespace content
