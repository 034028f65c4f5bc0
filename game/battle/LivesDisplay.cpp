/*
 * Draws the player's remaining hits as a row of hearts. start finds the plane by its tag; update
 * recomputes the number each frame and redraws the row on a change.
 */
#include "game/battle/LivesDisplay.h"

#include <algorithm>

#include "eng/engine.h"
#include "game/battle/PlayerScript.h"

void LivesDisplay::start() {
  if (eng::GameObject* plane = eng::findWithTag("Player"))
    player_ = plane->getComponent<PlayerScript>();
  refresh(livesOf(player_.get()));
}

void LivesDisplay::update() {
  const int lives = livesOf(player_.get());
  if (lives != shown_) refresh(lives);
}

int LivesDisplay::livesOf(const PlayerScript* player) {
  if (!player) return 0;
  // Needed because health stays 0 after the last hit, which would otherwise show one heart.
  if (player->panelScore && player->panelScore->activeSelf()) return 0;
  return std::max(player->playerHealth, 0) + 1;
}

void LivesDisplay::refresh(int lives) {
  shown_ = lives;
  const int slots = int(hearts.size());
  for (int i = 0; i < slots; ++i) {
    eng::ui::Image* heart = hearts[size_t(i)].get();
    if (!heart) continue;
    const bool full = i < lives;
    // With 2 lives, slots 0 and 1 are full, 2 and 3 empty, later ones hidden.
    heart->gameObject().setActive(full || i < kStartLives);
    heart->setSprite(full ? fullHeart : emptyHeart);
  }
  if (extra) {
    extra->gameObject().setActive(lives > slots);
    extra->setText("+" + std::to_string(std::max(lives - slots, 0)));
  }
}
