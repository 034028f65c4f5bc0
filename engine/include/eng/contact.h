#pragma once
#include "eng/math.h"

namespace eng {

class GameObject;

// What a behaviour learns when its body first touches another one.
struct Contact {
  GameObject* other = nullptr;  // valid for the duration of the handler
  Vec2 point{};
};

}  // namespace eng
