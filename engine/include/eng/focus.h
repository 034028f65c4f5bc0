#pragma once
// Menus and panels by keyboard and gamepad alone. The arrow keys, or a pad's stick and d-pad
// (Input's axes), move a visible focus ring among the buttons a tap could reach now: active,
// enabled, interactable and not covered by a panel shown over them. Enter (a pad's A) taps the
// button the ring is on, as a finger does: a press at its centre now and the release a frame
// later, so every behaviour on the button hears it and a click follows the usual rules.
//
// The first arrow or Enter only shows the ring, on the button nearest the middle of the view; a
// ring whose button can no longer be tapped (its panel closed) moves to the nearest again. While
// an on-screen joystick can be touched (a battle is being played) the arrows steer instead and no
// ring is shown; once a panel covers the stick, the first key shows the ring again. A finger or the
// mouse going down hides the ring until the next arrow.
//
// Add it to the engine after the ui::UISystem, which it asks what a tap would reach.
#include <cstdint>
#include <memory>
#include <vector>

#include "eng/engine.h"
#include "eng/math.h"
#include "eng/object.h"

namespace eng::ui {

class FocusSystem : public System {
 public:
  // The pointer id its taps press with.
  static constexpr int64_t kPointerId = -2;

  FocusSystem();
  ~FocusSystem() override;

  void onInput(Engine& engine) override;
  void onRender(Engine& engine) override;
  void onSceneUnloading(Scene& scene) override;

  // The button the ring is on, or nullptr while no ring is shown.
  GameObject* focused() const;

  Color ringColor = Color::rgb8(0xffd84a);
  float ringThickness = 6;  // pixels of the view

 private:
  struct Candidate {
    GameObject* object;
    Rect rect;
  };
  std::vector<Candidate> candidates(Engine& engine, bool& steering) const;
  void connect(Engine& engine);

  Ref<GameObject> focused_;
  Rect focusedRect_{};
  bool showing_ = false;
  float lastAxis_[2] = {0, 0};
  // A tap under way: the press goes in after this frame's input phase, the release a frame later.
  enum class Tap : uint8_t { None, Press, Release } tap_ = Tap::None;
  Vec2 tapAt_{};
  bool connected_ = false;
  std::shared_ptr<int> alive_;
};

}  // namespace eng::ui
