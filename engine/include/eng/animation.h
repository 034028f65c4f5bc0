#pragma once
// Keyframed animation: clips of tracks (position, rotation, scale, colour, sprite frames) with
// events, and the Animator that plays them on its object. Animators and trails advance in the
// engine's animate phase with the frame's game time, so a time scale of 0 freezes them; add an
// AnimationSystem to the engine for that to happen.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/engine.h"
#include "eng/math.h"
#include "eng/render.h"
#include "eng/resources.h"

namespace eng {

template <class T>
struct Keyframe {
  float time = 0;  // seconds from the start of the clip
  T value{};
};

// Keys of one object: the animator's own object (empty path) or a descendant found by name.
// Properties without keys are left alone; between keys values are interpolated linearly, before the
// first and after the last key they hold. Sprite frames switch at their key times, without
// blending.
struct AnimationTrack {
  std::string path;
  std::vector<Keyframe<Vec3>> localPosition;
  std::vector<Keyframe<float>> localRotation;  // degrees, counter-clockwise
  std::vector<Keyframe<Vec3>> localScale;
  // The SpriteRenderer's colour, or a widget's through a colour hook.
  std::vector<Keyframe<Color>> color;
  std::vector<Keyframe<SpritePtr>> sprite;
};

// Calls the named public operation (GameObject::sendMessage) on the animator's object.
struct AnimationEvent {
  float time = 0;
  std::string method;
};

class AnimationClip final : public Asset {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float duration, bool loop = false);

  float duration = 1;  // seconds; a looping clip starts over after this long
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // The track for `path`, created when missing.
  AnimationTrack& track(std::string_view path = {});
  AnimationClip& addEvent(float time, std::string method);
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Plays one state (a named clip) at a time on its object. A Behaviour, so enabling and disabling
// follow behaviours: becoming active and enabled restarts the default state from its start; a
// disabled animator stops where it is and no longer places its object.
class Animator final : public ComponentT<Animator, Behaviour> {
 public:
  Animator() = default;

  void addState(std::string name, AnimationClipPtr clip);
  bool hasState(std::string_view name) const;
  // Every state's clip, by state name.
  const std::map<std::string, AnimationClipPtr, std::less<>>& states() const { return states_; }
  // The state entered on enable; the first state added unless set.
  void setDefaultState(std::string name) { defaultState_ = std::move(name); }
  const std::string& defaultState() const;

  // Enters the state from its start (or keeps playing it if it is already the current one). An
  // unknown state is logged as an error and changes nothing.
  void play(std::string_view state);
  // The current state again from its start.
  void replay();
  const std::string& currentState() const { return current_; }
  // Seconds into the current pass of the state.
  float stateTime() const { return time_; }
  // A clip that does not loop has ended once its time reaches its duration.
  bool finished() const;

  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  // Menus that animate during a pause (time scale 0) use real time instead of game time.
  bool unscaledTime() const { return unscaled_; }
  void setUnscaledTime(bool u) { unscaled_ = u; }

  // Moves the current state on by dt seconds: fires every event passed (each once per pass, also
  // those a long frame skips over), then places the animated objects. AnimationSystem calls it.
  void advance(float dt);

  // Colour keys for objects without a SpriteRenderer go through these hooks (the UI registers one
  // for its widgets); a hook returns true when it applied the colour.
  using ColorHook = std::function<bool(GameObject&, Color)>;
  static void addColorHook(ColorHook hook);

  void onEnable() override;
  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;

 private:
  const AnimationClip* currentClip() const;
  void enter(const std::string& state);
  void apply(const AnimationClip& clip, float t);

  std::map<std::string, AnimationClipPtr, std::less<>> states_;
  std::string firstState_;
  std::string defaultState_;
  std::string current_;
  float time_ = 0;
  float speed_ = 1;
  bool unscaled_ = false;
  bool freshPass_ = true;    // events at exactly the start time still to fire
  uint64_t generation_ = 0;  // changes whenever a state is (re)entered, so events can tell
};

// Advances every animator and trail of the scene in the animate phase.
class AnimationSystem final : public System {
 public:
  void onAnimate(Engine& engine, float dt) override;
};

}  // namespace eng
