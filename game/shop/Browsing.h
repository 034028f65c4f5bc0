#pragma once
// The browsing that the projectile shop and the plane chooser share: a fixed list stepped through
// with a back and a forward arrow, the entry's name on a label and its picture on the owner's own
// image, stopping at both ends without wrapping round.
//
// An arrow press only counts a step (in the owner's class-wide count) and raises the owner's flag;
// the owner serves the steps at its next physics step, several presses with one refresh. The index
// itself, which the battle reads, therefore never leaves the list, and a panel closed before its
// next step drops the steps still waiting.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/ui.h"

namespace shop {

// The component T on o, or a failure naming what is missing (`owner` says whose).
template <class T>
T* required(eng::GameObject* o, std::string_view owner, std::string_view what) {
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) throw std::runtime_error(std::string(owner) + " found no " + std::string(what));
  return c;
}

class Browsing {
 public:
  // `owner` begins the owner's error lines ("The shop").
  explicit Browsing(std::string owner) : owner_(std::move(owner)) {}

  // Links the owner's own image, the arrows' images and the name label, throwing when one is
  // missing; the forward arrow turns white (the list starts at its first entry, so there is a
  // next one) and the back arrow keeps its scene colour.
  void link(eng::GameObject& self, eng::GameObject* back, eng::GameObject* forward,
            eng::GameObject* name);

  // The steps waiting: the index they lead to (not yet clamped), with the steps cleared and the
  // flag lowered.
  static int takeSteps(int index, int& steps, bool& pressed);
  // Drops the steps waiting (the panel closed before serving them).
  static void dropSteps(int& steps, bool& pressed) {
    steps = 0;
    pressed = false;
  }

  // Clicks when i lies in the list (a press past an end is silent), clamps i into the list and
  // shows entry i: arrows greyed at the ends, the name, the picture.
  void refresh(int& i, std::span<const std::string> names,
               const std::vector<eng::SpritePtr>& pictures);
  // The same display without the click, for an index already in the list.
  void show(int i, std::span<const std::string> names, const std::vector<eng::SpritePtr>& pictures);

  const std::string& owner() const { return owner_; }

 private:
  std::string owner_;
  eng::Ref<eng::ui::Image> imgAtras;
  eng::Ref<eng::ui::Image> imgAdelante;
  eng::Ref<eng::ui::Image> currentImage;
  eng::Ref<eng::ui::Text> txtMeshTipo;
};

}  // namespace shop
