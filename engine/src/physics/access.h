#pragma once
// The physics systems' view of the components' private state.
#include "eng/physics.h"

namespace eng::detail {

struct PhysicsAccess {
  static BodyLink& link(Rigidbody2D& rb) { return rb.link_; }
  static ColliderLink& link(BoxCollider2D& c) { return c.link_; }
  static unsigned revision(const Rigidbody2D& rb) { return rb.settingsRevision_; }
  static unsigned revision(const BoxCollider2D& c) { return c.settingsRevision_; }
};

}  // namespace eng::detail
