/*
 * Collects key, axis and pointer input per thread and keeps each press or release edge until a
 * frame has had the chance to read it. Feeding calls raise edges and mark them unseen.
 * Engine::frame calls latch() after its systems' input phase, then beginFrame() at its end, which
 * clears only what was latched.
 */
#include "eng/input.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {
struct InputState {
  std::array<bool, size_t(Key::Count)> held{};
  std::array<bool, size_t(Key::Count)> down{};
  std::array<bool, size_t(Key::Count)> downSeen{};
  std::array<float, size_t(Axis::Count)> axes{};
  std::vector<Pointer> pointers;
  std::vector<bool> pointerSeen;  // parallel to pointers
  InputDevice lastDevice = InputDevice::Pointer;
};
InputState& st() {
  thread_local InputState s;
  return s;
}
Pointer* findPointer(int64_t id) {
  for (auto& p : st().pointers)
    if (p.id == id) return &p;
  return nullptr;
}
}  // namespace

bool Input::getKey(Key k) {
  return st().held[size_t(k)];
}
bool Input::getKeyDown(Key k) {
  return st().down[size_t(k)];
}
const std::vector<Pointer>& Input::pointers() {
  return st().pointers;
}

float Input::axis(Axis a) {
  return st().axes[size_t(a)];
}

InputDevice Input::lastDevice() {
  return st().lastDevice;
}

void Input::noteDevice(InputDevice d) {
  st().lastDevice = d;
}

void Input::setAxis(Axis a, float value) {
  // NaN is the one value unequal to itself; it becomes 0 here because clamp would let it through.
  st().axes[size_t(a)] = value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::setKey(Key k, bool held) {
  auto& s = st();
  // Only a change from released to held raises an edge, so key repeat does not. Releasing leaves
  // the edge set, so a tap shorter than a frame still registers.
  if (held && !s.held[size_t(k)]) {
    s.down[size_t(k)] = true;
    s.downSeen[size_t(k)] = false;
  }
  s.held[size_t(k)] = held;
}

void Input::pointerDown(int64_t id, Vec2 pos) {
  Pointer* p = findPointer(id);
  if (!p) {
    st().pointers.push_back({});
    st().pointerSeen.push_back(false);
    p = &st().pointers.back();
  }
  *p = Pointer{id, pos, true, false, true};
  // The offset of p in pointers is its index in pointerSeen, so both vectors must grow and shrink
  // together.
  st().pointerSeen[size_t(p - st().pointers.data())] = false;
}

void Input::pointerMove(int64_t id, Vec2 pos) {
  if (Pointer* p = findPointer(id)) p->position = pos;
}

void Input::pointerUp(int64_t id, Vec2 pos) {
  if (Pointer* p = findPointer(id)) {
    p->position = pos;
    p->up = true;
    p->held = false;
    st().pointerSeen[size_t(p - st().pointers.data())] = false;
  }
}

void Input::latch() {
  auto& s = st();
  s.downSeen = s.down;
  s.pointerSeen.assign(s.pointers.size(), true);
}

void Input::beginFrame() {
  auto& s = st();
  // Edges fed after this frame's input phase (by a behaviour, say) wait for the next one.
  for (size_t k = 0; k < s.down.size(); ++k)
    if (s.downSeen[k]) s.down[k] = s.downSeen[k] = false;
  std::vector<Pointer> kept;
  std::vector<bool> keptSeen;
  for (size_t i = 0; i < s.pointers.size(); ++i) {
    Pointer p = s.pointers[i];
    bool seen = s.pointerSeen[i];
    // A released pointer stays listed until a latched frame has shown its release.
    if (seen && !p.held) continue;
    if (seen) p.down = p.up = false;
    kept.push_back(p);
    keptSeen.push_back(false);
  }
  s.pointers.swap(kept);
  s.pointerSeen.swap(keptSeen);
}

void Input::reset() {
  st() = InputState{};
}

}  // namespace eng
