/*
 * Plays keyframed clips on game objects and steps trails. AnimationSystem::onAnimate walks the
 * scene's registered animators and lets the enabled ones advance; advance moves the clip time,
 * runs the events it crosses and hands the time to apply, which samples the tracks and writes
 * transforms, sprites and colours. States start through enter, which raises a generation count,
 * and that is how advance learns that an event changed the state under it. Trails are stepped
 * after the animators, so they take the positions this frame's animation has set.
 */
#include <algorithm>
#include <numeric>

#include "eng/animation.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/time.h"

namespace eng {
namespace {

// One list per thread: a hook added on one thread is not seen by animators advanced on another.
std::vector<Animator::ColorHook>& colorHooks() {
  thread_local std::vector<Animator::ColorHook> hooks;
  return hooks;
}

Vec3 lerp(Vec3 a, Vec3 b, float f) {
  return a + (b - a) * f;
}
float lerp(float a, float b, float f) {
  return a + (b - a) * f;
}
Color lerp(Color a, Color b, float f) {
  return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

// Keys are in time order; outside their span the nearest key holds.
template <class T>
T sample(const std::vector<Keyframe<T>>& keys, float t) {
  // Needs at least one key; apply tests each list for emptiness before sampling it.
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const Keyframe<T>& a = keys[i - 1];
      const Keyframe<T>& b = keys[i];
      // With keys at 1 and 3, t = 1.5 lies 0.5 / 2 = 0.25 of the way from a to b. Where two later
      // keys share a time the value jumps: at that very time the second one already holds.
      float span = b.time - a.time;
      return span > 0 ? lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

SpritePtr frameAt(const std::vector<Keyframe<SpritePtr>>& keys, float t) {
  SpritePtr s = keys.front().value;
  for (const auto& k : keys) {
    if (k.time > t) break;
    s = k.value;
  }
  return s;
}

// Bounds the work of one frame when a tiny looping clip meets a huge step.
constexpr int kMaxPassesPerFrame = 1000;

}  // namespace

void Animator::addColorHook(ColorHook hook) {
  colorHooks().push_back(std::move(hook));
}

void Animator::addState(std::string name, AnimationClipPtr clip) {
  if (!clip) {
    logError("Animator state '" + name + "' has no clip");
    return;
  }
  // Copied before the next line moves the name away.
  if (firstState_.empty()) firstState_ = name;
  states_[std::move(name)] = std::move(clip);
}

bool Animator::hasState(std::string_view name) const {
  return states_.find(name) != states_.end();
}

const std::string& Animator::defaultState() const {
  return defaultState_.empty() ? firstState_ : defaultState_;
}

const AnimationClip* Animator::currentClip() const {
  auto it = states_.find(current_);
  return it == states_.end() ? nullptr : it->second.get();
}

void Animator::enter(const std::string& state) {
  current_ = state;
  time_ = 0;
  // Lets events at time 0 run on the first step; see the inclusive test in advance.
  freshPass_ = true;
  ++generation_;
}

void Animator::play(std::string_view state) {
  if (!hasState(state)) {
    logError("Animator on '" + gameObject().name() + "' has no state '" + std::string(state) + "'");
    return;
  }
  // Asking for the running state changes nothing, even when its clip has ended; replay is the way
  // to start it again.
  if (state == current_) return;
  enter(std::string(state));
}

void Animator::replay() {
  if (current_.empty()) {
    if (!defaultState().empty()) enter(defaultState());
    return;
  }
  enter(current_);
}

bool Animator::finished() const {
  const AnimationClip* clip = currentClip();
  return clip && !clip->loop && time_ >= clip->duration;
}

void Animator::onEnable() {
  if (!defaultState().empty() && hasState(defaultState())) enter(defaultState());
}

void Animator::advance(float dt) {
  if (current_.empty() && hasState(defaultState())) enter(defaultState());
  const AnimationClip* clip = currentClip();
  if (!clip) return;
  // Holding the clip keeps it alive even if an event replaces the state.
  AnimationClipPtr hold = states_.find(current_)->second;
  const float duration = std::max(0.0f, clip->duration);
  // A looping clip of no length counts as a single run, since taking 0 off the time would never
  // finish a pass.
  const bool loops = clip->loop && duration > 0;
  const uint64_t gen = generation_;

  // Sorts indices and leaves the clip's own list alone; events at equal times keep their listed
  // order.
  std::vector<size_t> order(clip->events.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return clip->events[a].time < clip->events[b].time; });

  float from = time_;
  float to = time_ + std::max(0.0f, dt * speed_);
  // A step covers times after from up to and including end, so an event exactly where the last
  // step stopped does not run twice. Only a fresh start or a new loop includes from itself.
  bool inclusive = freshPass_;
  freshPass_ = false;
  for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
    float end = std::min(to, duration);
    for (size_t i : order) {
      const AnimationEvent& e = clip->events[i];
      bool after = inclusive ? e.time >= from : e.time > from;
      if (!after || e.time > end) continue;
      // The object stands where the clip has it at the event's moment when the event runs.
      apply(*clip, e.time);
      time_ = e.time;
      if (!gameObject().sendMessage(e.method))
        logError("Animation event '" + e.method + "' found no receiver on '" + gameObject().name() +
                 "'");
      // The event may have changed the state, disabled this animator or hidden its object.
      if (generation_ != gen || !isActiveAndEnabled()) return;
    }
    if (!loops || to < duration) break;
    // Length 1, time 0.9, step 0.3: the first pass runs events up to 1, then to drops from 1.2 to
    // 0.2 and the second pass runs those from 0 to 0.2.
    to -= duration;
    from = 0;
    inclusive = true;
  }
  // A clip that does not loop stays at its end, which is what finished tests, and its last pose is
  // written again on each step.
  time_ = std::min(to, duration);
  apply(*clip, time_);
}

void Animator::apply(const AnimationClip& clip, float t) {
  for (const AnimationTrack& tr : clip.tracks) {
    GameObject* target = tr.path.empty() ? &gameObject() : gameObject().findDescendant(tr.path);
    if (!target) continue;
    Transform& tf = target->transform();
    if (!tr.localPosition.empty()) tf.setLocalPosition(sample(tr.localPosition, t));
    if (!tr.localRotation.empty()) tf.setLocalRotation(sample(tr.localRotation, t));
    if (!tr.localScale.empty()) tf.setLocalScale(sample(tr.localScale, t));
    if (!tr.color.empty() || !tr.sprite.empty()) {
      auto* sr = target->getComponent<SpriteRenderer>();
      if (!tr.sprite.empty() && sr) sr->setSprite(frameAt(tr.sprite, t));
      if (!tr.color.empty()) {
        Color c = sample(tr.color, t);
        if (sr) {
          sr->setColor(c);
        } else {
          // Without a SpriteRenderer the colour is offered to the hooks in the order they were
          // added, until one returns true.
          for (auto& hook : colorHooks())
            if (hook(*target, c)) break;
        }
      }
    }
  }
}

void Animator::onAttached(Scene& s) {
  s.enlist(this);
}
void Animator::onDetached(Scene& s) {
  s.delist(this);
}

void AnimationSystem::onAnimate(Engine& engine, float dt) {
  if (!engine.hasScene()) return;
  Scene& scene = engine.scene();
  // Objects created by an event join the registries now and start moving next frame.
  const auto& animators = scene.registered<Animator>();
  for (size_t i = 0, n = animators.size(); i < n; ++i) {
    auto* a = static_cast<Animator*>(animators[i]);
    if (a && a->isActiveAndEnabled())
      a->advance(a->unscaledTime() ? Time::unscaledDeltaTime() : dt);
  }
  const auto& trails = scene.registered<TrailRenderer>();
  for (size_t i = 0, n = trails.size(); i < n; ++i) {
    auto* t = static_cast<TrailRenderer*>(trails[i]);
    if (t && t->gameObject().activeInHierarchy()) t->advance(dt, t->transform().position().xy());
  }
}

}  // namespace eng
