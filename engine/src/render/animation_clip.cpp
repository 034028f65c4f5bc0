/*
 * Builds animation clips: tracks are looked up by path and appended when missing, so one path has
 * one track, while events are kept in the order they were added.
 */
#include "eng/animation.h"

namespace eng {

AnimationClip::AnimationClip(std::string name, float duration_, bool loop_)
    : duration(duration_), loop(loop_) {
  setAssetName(std::move(name));
}

AnimationTrack& AnimationClip::track(std::string_view path) {
  for (auto& t : tracks)
    if (t.path == path) return t;
  tracks.push_back({});
  tracks.back().path = std::string(path);
  return tracks.back();
}

AnimationClip& AnimationClip::addEvent(float time, std::string method) {
  events.push_back({time, std::move(method)});
  return *this;
}

}  // namespace eng
