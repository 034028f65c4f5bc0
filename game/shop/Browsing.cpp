/*
 * The owner passes its counted steps to takeSteps, then the resulting index to refresh, which
 * clamps it and lets show paint the entry. link must succeed first, as show uses its references
 * unchecked. The list of names must not be empty, since an entry is always read from it.
 */
#include "game/shop/Browsing.h"

#include <algorithm>

#include "eng/log.h"
#include "game/audio/GameSound.h"

namespace shop {
namespace {
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void Browsing::link(eng::GameObject& self, eng::GameObject* back, eng::GameObject* forward,
                    eng::GameObject* name) {
  currentImage = required<eng::ui::Image>(&self, owner_, "picture on its own object");
  imgAtras = required<eng::ui::Image>(back, owner_, "back arrow");
  imgAdelante = required<eng::ui::Image>(forward, owner_, "forward arrow");
  txtMeshTipo = required<eng::ui::Text>(name, owner_, "name label");
  imgAdelante->setColor(eng::Color::white());
}

int Browsing::takeSteps(int index, int& steps, bool& pressed) {
  // Worked out before dropSteps, which zeroes steps through the reference.
  const int to = index + steps;
  dropSteps(steps, pressed);
  return to;
}

void Browsing::refresh(int& i, std::span<const std::string> names,
                       const std::vector<eng::SpritePtr>& pictures) {
  const int count = int(names.size());
  // Judged before the clamp: with five names, index 5 is silent and then becomes 4.
  if (i >= 0 && i < count) GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  i = std::clamp(i, 0, count - 1);
  show(i, names, pictures);
}

void Browsing::show(int i, std::span<const std::string> names,
                    const std::vector<eng::SpritePtr>& pictures) {
  const int count = int(names.size());
  imgAtras->setColor(i != 0 ? eng::Color::white() : kGrey);
  imgAdelante->setColor(i == count - 1 ? kGrey : eng::Color::white());
  txtMeshTipo->setText(names[size_t(i)]);
  // With fewer pictures than names, the name changes but the previous picture stays.
  if (size_t(i) < pictures.size())
    currentImage->setSprite(pictures[size_t(i)]);
  else
    eng::logError(owner_ + " has no picture for " + names[size_t(i)]);
}

}  // namespace shop
