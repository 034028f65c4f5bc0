/*
 * Keeps a trail's points, oldest first, dropping those that outlive time_ and adding new ones as
 * the head moves.
 */
#include <algorithm>

#include "eng/render.h"
#include "eng/scene.h"

namespace eng {

// Copies the settings but not the points or the last head, so a copy starts its own empty trail.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : ComponentT<TrailRenderer>(o),
      time_(o.time_),
      startWidth_(o.startWidth_),
      endWidth_(o.endWidth_),
      minVertexDistance_(o.minVertexDistance_),
      material_(o.material_),
      color_(o.color_),
      sortingOrder_(o.sortingOrder_),
      enabled_(o.enabled_),
      emitting_(o.emitting_) {}

void TrailRenderer::setEnabled(bool e) {
  if (!e) clear();
  enabled_ = e;
}

void TrailRenderer::advance(float dt, Vec2 head) {
  if (!enabled_) return;
  for (auto& p : points_) p.age += dt;
  auto alive =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age < time_; });
  // Points age together and join at the back, so the expired ones are all in front.
  points_.erase(points_.begin(), alive);
  bool moved = !seenHead_ || head != lastHead_;
  seenHead_ = true;
  lastHead_ = head;
  if (!emitting_ || !(time_ > 0)) return;
  // An empty trail starts only on movement, or a resting object would lay a new point after each
  // expiry.
  if (points_.empty() ? moved : (head - points_.back().position).length() >= minVertexDistance_)
    points_.push_back({head, 0});
}

void TrailRenderer::onAttached(Scene& s) {
  s.enlist(this);
}
void TrailRenderer::onDetached(Scene& s) {
  s.delist(this);
}

}  // namespace eng
