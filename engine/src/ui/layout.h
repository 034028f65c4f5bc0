#pragma once
// Layout walk shared by hit-testing, drawing and the joystick: every object under a canvas gets a
// rectangle in its parent's unscaled frame and a mapping from that frame to the canvas.
#include <vector>

#include "eng/game_object.h"
#include "eng/math.h"
#include "eng/ui.h"

namespace eng::ui::detail {

// Axis-aligned scale and offset: canvas = offset + scale * local, per axis.
struct Mapping {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  // This mapping after a scaling by k about the point p of the local frame.
  Mapping scaledAbout(Vec2 p, Vec2 k) const {
    return {{offset.x + scale.x * p.x * (1 - k.x), offset.y + scale.y * p.y * (1 - k.y)},
            {scale.x * k.x, scale.y * k.y}};
  }
};

struct Frame {
  Rect local;        // reference pixels, y up, in the parent's unscaled frame
  Mapping toCanvas;  // maps this object's own frame (where `local` lives) to the canvas
};

// Reference pixels (y up) of a canvas to screen pixels (y down) for one view.
struct View {
  Vec2 screen;
  float scale = 1;  // screen pixels per reference pixel
  Vec2 canvasSize() const { return {screen.x / scale, screen.y / scale}; }
  Rect toScreen(Rect canvasRect) const {
    return {canvasRect.x * scale, screen.y - (canvasRect.y + canvasRect.h) * scale,
            canvasRect.w * scale, canvasRect.h * scale};
  }
};

View viewFor(const Canvas& canvas, Vec2 screenSize);
// The frame of the canvas object itself: the whole view.
Frame rootFrame(const View& view);
// The frame of `child` inside its parent's frame.
Frame childFrame(const GameObject& child, const Frame& parent);
// The rectangle a frame covers on the canvas (after every scale up the chain).
Rect canvasRect(const Frame& f);

// One drawable, hittable object in draw order.
struct Node {
  GameObject* object;
  Frame frame;
  Rect screen;       // screen pixels, y down
  float pixelScale;  // screen pixels per unscaled local reference pixel, vertically
};

// Active canvases of the scene in draw order.
std::vector<Canvas*> canvasesInOrder(Scene& scene);
// Every active object under the scene's canvases, in draw order.
void collectNodes(Scene& scene, Vec2 screenSize, std::vector<Node>& out);
// The nearest canvas at or above the object, or nullptr.
const Canvas* canvasOf(const GameObject& object);
// The frame of an object and the view of its canvas; false when it is under no canvas.
bool frameOf(const GameObject& object, Vec2 screenSize, Frame& frame, View& view);

// The size of the game view the interface lays itself out for.
Vec2 currentViewSize();

// Whether a pointer going down on the object can land on it: an enabled Image or Text of it that
// takes pointers.
bool isRaycastTarget(const GameObject& o);
// Whether the object carries an active, enabled Behaviour (pointer events bubble up to it).
bool hasLiveBehaviour(const GameObject& o);
// The object that a press landing on `hit` goes to (see UISystem), or nullptr.
GameObject* handlerFor(GameObject* hit);

// Where a text's layout box of `size` goes inside r, by its anchor.
inline Vec2 placeText(Rect r, Vec2 size, TextAnchor a) {
  int col = int(a) % 3, row = int(a) / 3;
  return {r.x + (r.w - size.x) * 0.5f * float(col), r.y + (r.h - size.y) * 0.5f * float(row)};
}

}  // namespace eng::ui::detail
