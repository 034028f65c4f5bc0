#include "eng/input.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {
struct InputState {
  std::array<bool, size_t(Key::Count)> held{};
  std::array<bool, size_t(Key::Count)> down{};
  std::vector<Pointer> pointers;
};
InputState& st() {
  static InputState s;
  return s;
}
Pointer* findPointer(int64_t id) {
  for (auto& p : st().pointers)
    if (p.id == id) return &p;
  return nullptr;
}
}  // namespace

bool Input::getKey(Key k) { return st().held[size_t(k)]; }
bool Input::getKeyDown(Key k) { return st().down[size_t(k)]; }
const std::vector<Pointer>& Input::pointers() { return st().pointers; }

void Input::setKey(Key k, bool held) {
  auto& s = st();
  if (held && !s.held[size_t(k)]) s.down[size_t(k)] = true;
  s.held[size_t(k)] = held;
}

void Input::pointerDown(int64_t id, Vec2 pos) {
  Pointer* p = findPointer(id);
  if (!p) {
    st().pointers.push_back({});
    p = &st().pointers.back();
  }
  *p = Pointer{id, pos, true, false, true};
}

void Input::pointerMove(int64_t id, Vec2 pos) {
  if (Pointer* p = findPointer(id)) p->position = pos;
}

void Input::pointerUp(int64_t id, Vec2 pos) {
  if (Pointer* p = findPointer(id)) {
    p->position = pos;
    p->up = true;
    p->held = false;
  }
}

void Input::beginFrame() {
  auto& s = st();
  s.down.fill(false);
  auto& ps = s.pointers;
  ps.erase(std::remove_if(ps.begin(), ps.end(), [](const Pointer& p) { return !p.held; }), ps.end());
  for (auto& p : ps) p.down = false;
}

void Input::reset() { st() = InputState{}; }

}  // namespace eng
