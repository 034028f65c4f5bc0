/*
 * Turns a sprite's pivot, flips and its object's transform into four world corners, and encloses
 * those in an upright box for bounds().
 */
#include <cmath>

#include "eng/game_object.h"
#include "eng/render.h"
#include "eng/scene.h"

namespace eng {

const MaterialPtr& SpriteRenderer::material() const {
  return material_ ? material_ : Material::defaultMaterial();
}

bool SpriteRenderer::visible() const {
  return enabled_ && sprite_ && gameObject().activeInHierarchy();
}

void SpriteRenderer::worldCorners(Vec2 out[4]) const {
  const Transform& t = transform();
  Vec3 p = t.position();
  // Without a sprite all corners fall on the position, so bounds() still gets a valid box, of no
  // size.
  if (!sprite_) {
    for (int i = 0; i < 4; ++i) out[i] = p.xy();
    return;
  }
  Vec3 sc = t.lossyScale();
  float r = t.rotation() * 3.14159265358979323846f / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  float w = sprite_->width(), h = sprite_->height();
  Vec2 pv = sprite_->pivot();
  // Flips mirror the picture about its pivot, as the object's own negative scale would.
  float fx = flipX_ ? -1.0f : 1.0f, fy = flipY_ ? -1.0f : 1.0f;
  static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // Scale and flip come before the turn. A 2 by 1 sprite with a centred pivot and unit scale has
    // its first corner at (-1, -0.5); turned 90 degrees it lies at (0.5, -1) from the position.
    float lx = (kU[i] - pv.x) * w * fx * sc.x;
    float ly = (kV[i] - pv.y) * h * fy * sc.y;
    out[i] = {p.x + lx * c - ly * s, p.y + lx * s + ly * c};
  }
}

Bounds SpriteRenderer::bounds() const {
  Vec2 q[4];
  worldCorners(q);
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
    y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
  }
  float z = transform().position().z;
  // Centre and half size: corners spanning x from 2 to 6 give 4 and 2.
  return {{(x0 + x1) / 2, (y0 + y1) / 2, z}, {(x1 - x0) / 2, (y1 - y0) / 2, 0}};
}

void SpriteRenderer::onAttached(Scene& s) {
  s.enlist(this);
}
void SpriteRenderer::onDetached(Scene& s) {
  s.delist(this);
}

}  // namespace eng
