#pragma once
// Screen-space user interface: a canvas laid out in reference pixels over the game, widgets drawn
// on it, and pointer events routed to the widget under the finger.
//
// Everything lives in namespace eng::ui (eng::kit already has a Canvas of its own).
//
// Layout. A Canvas on a root object covers the whole game view. Its size in reference pixels is
// the view's size divided by scaleFactor(), so a 9:16 view is exactly 1080 x 1920 reference pixels
// at any pixel size. Every object under the canvas with a RectTransform gets a rectangle inside its
// parent's rectangle; an object without one takes its parent's rectangle whole. Reference
// coordinates put (0, 0) at the bottom-left and y up, as anchors and pivots do: anchor (0, 0) is
// the parent's bottom-left corner, (1, 1) its top-right. The object's Transform adds to that:
// localScale scales the rectangle (drawing, hit-testing and children) about its pivot, and the x, y
// of localPosition are added to anchoredPosition, so animators that move or pulse a widget work.
// Rotation is ignored.
//
// Order. Under a canvas, a parent draws before its children and earlier siblings before later
// ones; canvases draw in sortOrder, then in the order they joined the scene. Pointers hit the
// topmost first. Objects that are not active in their hierarchy neither draw nor take pointers, so
// a hidden panel blocks nothing and a shown one blocks what is under it.
//
// Pointers. A pointer going down hits the topmost enabled Image or Text with raycastTarget under
// it; from that object the event bubbles up to the first object (itself included) that carries an
// active and enabled Behaviour (a Button, a Joystick, or any game behaviour). Every such behaviour
// there gets onPointerDown; the same object gets onPointerUp when that pointer lifts, wherever it
// lifts. While the pointer is held, PointerDragHandler components on that object follow it. A
// Button clicks when the pointer lifts over the same button it went down on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eng/behaviour.h"
#include "eng/component.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/render.h"

namespace eng::ui {

inline constexpr Vec2 kReferenceResolution{1080, 1920};

// The root of a user interface.
class Canvas : public ComponentT<Canvas> {
 public:
  Vec2 referenceResolution = kReferenceResolution;
  // 0 scales with the view's width, 1 with its height, in between blends the two (geometrically).
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  // Screen pixels per reference pixel for a view of that size.
  float scaleFactor(Vec2 screenSize) const;
  void onAttached(Scene& s) override;
  void onDetached(Scene& s) override;
};

// Placement of a widget in its parent's rectangle, in reference pixels.
class RectTransform : public ComponentT<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};   // from the anchor reference point to the pivot
  Vec2 sizeDelta{100, 100};  // size beyond the anchors' span (the size itself when anchors meet)

  // Fills the parent: anchors at the corners, no margins.
  void stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
  // Fixed-size box at one anchor point, pivot at the same relative point.
  void place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
  }

  // The rectangle in the current game view's screen pixels (y down, min corner top-left); empty
  // when the object is under no canvas.
  Rect screenRect() const;
};

enum class TextAnchor : uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

struct TextFit;
class Text;
TextFit fitText(const Text& text, Vec2 box, float pixelScale);

// A text label, drawn with the game's font (DejaVu Sans, or its bold face).
class Text : public ComponentT<Text> {
 public:
  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  float fontSize = 48;  // reference pixels
  TextAnchor alignment = TextAnchor::Center;
  bool bold = false;
  bool outline = false;
  Color outlineColor = Color::black();
  float outlineWidth = 3;  // reference pixels
  bool raycastTarget = true;
  // A text too wide for its box breaks into lines at its spaces; one still too large (or too tall)
  // is drawn smaller, down to minFontScale of fontSize. 1 keeps the size fixed.
  bool wrap = true;
  float minFontScale = 0.55f;

 private:
  friend TextFit fitText(const Text& text, Vec2 box, float pixelScale);
  std::string text_;
  Color color_ = Color::white();
  bool enabled_ = true;
  // The last fit, kept while the text, its box and its style stay the same.
  struct FitCache {
    std::string text, fitted;
    float key[6] = {-1, -1, -1, -1, -1, -1};
    float pixelSize = 0;
    Vec2 size{};
    bool fits = false;
  };
  mutable FitCache fit_;
};

// How a label's text goes into a box of `box` screen pixels: the lines ("\n" between them), the
// pixel size they are drawn at, the size they take, and whether that is within the box.
struct TextFit {
  std::string text;
  float pixelSize = 0;
  Vec2 size{};
  bool fits = true;
};
// pixelScale: screen pixels per reference pixel of the label's object. Needs the game's font; with
// none the text comes back as it is, measured as nothing.
TextFit fitText(const Text& text, Vec2 box, float pixelScale);

// A picture, or a plain rectangle of its colour when it has no sprite. The sprite is stretched over
// the rectangle unless preserveAspect is set.
class Image : public ComponentT<Image> {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void setSprite(SpritePtr s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  bool raycastTarget = true;
  bool preserveAspect = false;
  // The part of the picture on each side that is its border (a frame's rim), as a fraction of the
  // rectangle's width and height: what sits in the picture stays clear of it.
  float rim = 0;

 private:
  SpritePtr sprite_;
  Color color_ = Color::white();
  bool enabled_ = true;
};

// Clicks on press and release over the same button. Tints the Image and Text on its own object.
// A button that is not interactable still takes the presses that land on it, so nothing under it
// clicks either; the other behaviours on its object still hear pointer-down and pointer-up.
class Button : public ComponentT<Button, Behaviour> {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  // Adds a listener; listeners run in the order added. A listener that throws is logged and the
  // rest still run.
  void onClick(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // A listener that survives copying a template: calls the named method on every behaviour of
  // `target` (GameObject::sendMessage). A target inside the copied tree becomes the copy's object.
  void onClickSend(GameObject* target, std::string method);
  void removeAllListeners();
  // The calls by name a click makes: each target (nullptr once it is gone) and its method.
  std::vector<std::pair<GameObject*, std::string>> namedCalls() const;
  // Runs the listeners now, as a click does (also when not interactable; callers decide).
  void click();

  // True while a pointer that went down on this button is held.
  bool pressed() const { return pressCount_ > 0; }
  // The tint for the current state: disabled, pressed, or normal.
  Color currentTint() const;

  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onDisable() override { pressCount_ = 0; }

 private:
  struct Send {
    Ref<GameObject> target;
    std::string method;
  };
  std::vector<std::function<void()>> listeners_;
  std::vector<Send> sends_;
  bool interactable_ = true;
  int pressCount_ = 0;
};

// A horizontal bar filled from the left by value.
class ProgressBar : public ComponentT<ProgressBar> {
 public:
  float value() const { return value_; }
  // Clamped to 0..1; a value that is not a number is refused with an error line.
  void setValue(float v);

  Color fillColor = Color::rgb8(0x3cc8ff);
  Color backgroundColor{0, 0, 0, 0.5f};
  float padding = 4;  // reference pixels between the background's edge and the fill

 private:
  float value_ = 0;
};

// Components that follow a held pointer on the object it went down on.
class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void onPointerDrag(const PointerEvent& e) = 0;
};

// An on-screen stick: the finger's offset from the centre of the stick's rectangle, in units of
// half its size times handleRange, clamped to the unit circle, zero inside the dead zone. Moves
// the stick's child named "Handle" to follow the value; releasing returns both to the centre. Its
// own object also receives the pointer-down and pointer-up of the press, like any behaviour there.
//
// Fixed, the stick is this object. Floating (`ring` set), this object is the area a press may
// land anywhere on, and `ring` (a widget with the "Handle" child, usually inside the area) is the
// stick: a press puts the ring's centre under the finger, as far as the whole ring stays inside
// the area, and the slide from there is the value; releasing puts the ring back in its place.
class Joystick : public ComponentT<Joystick, Behaviour>, public PointerDragHandler {
 public:
  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }  // up is positive
  Vec2 direction() const { return value_; }
  bool held() const { return holding_; }

  float deadZone = 0;     // fraction of the range, 0..1
  float handleRange = 1;  // how far the handle and the value's full scale reach, in half sizes
  Ref<GameObject> ring;   // set: the stick floats to where the finger lands on this object

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onDisable() override { release(); }

 private:
  GameObject& stick();
  void placeRing(Vec2 screenPos);
  void follow(Vec2 screenPos);
  void release();
  Vec2 value_{};
  int64_t pointer_ = 0;
  bool holding_ = false;
  bool ringMoved_ = false;
  Vec2 ringRest_{};  // the ring's anchoredPosition while no finger holds it
};

// Lays out, draws and routes pointers for every canvas of the scene. Draws as an overlay of the
// engine's RenderSystem (graphics.h), after the world, so the engine needs one too (a
// NullRenderSystem headless); the order in which the two are added does not matter. Animators'
// colour keys reach Image and Text through this module.
class UISystem : public System {
 public:
  UISystem();
  ~UISystem() override;

  void onInput(Engine& engine) override;
  void onRender(Engine& engine) override;
  void onSceneUnloading(Scene& scene) override;

  // The topmost raycast target under a point of the view (pixels, y down), or nullptr.
  GameObject* hitTest(Scene& scene, Vec2 screenPos) const;
  // Draws every canvas of the scene; the render system's overlay calls it.
  void draw(Scene& scene, Graphics& g);

 private:
  struct Press {
    int64_t pointer;
    Vec2 position;
    Ref<GameObject> target;  // the object whose behaviours got the pointer-down
  };
  void connect(Engine& engine);
  void press(Scene& scene, const Pointer& p);
  void drag(const Pointer& p);
  void release(Scene& scene, int64_t pointer, Vec2 position, bool canClick);
  GameObject* handlerFor(GameObject* hit) const;

  std::vector<Press> presses_;
  std::shared_ptr<int> alive_;  // lets the overlay drawer outlive this system harmlessly
  bool connected_ = false;
};

// Screen rectangle (pixels, y down) of an object under a canvas, for a view of the given size;
// empty when it is under none. UISystem and RectTransform::screenRect use this with the current
// view's size.
Rect layoutRect(const GameObject& object, Vec2 screenSize);

// The faults of the scene's interface as laid out for a view of screenSize pixels, one line each
// for a person to act on:
// - a text that does not fit its box even wrapped and shrunk, that runs off the view, or that
//   runs over the edge of the framed picture it sits in (below) or the rim of it, with a little
//   air to spare;
// - a tappable widget (a Button or a drag handler such as a Joystick) outside the view or outside
//   the framed picture it sits in (its nearest ancestor with an Image smaller than the view, less
//   that Image's rim);
// - a tappable widget drawn over an open panel's dimming (the topmost picture that takes
//   pointers over the whole view) without being part of that panel, or one still reachable under
//   a dimming (a plain colour over the whole view) that lets presses through;
// - a tappable widget that a press on it does not reach, because something drawn later covers it
//   or nothing of it takes pointers;
// - a text, in sight, that a button or an icon (an Image keeping its aspect) not part of the same
//   button overlaps, and two buttons closer than 16 reference pixels to each other.
std::vector<std::string> checkLayout(Scene& scene, Vec2 screenSize);

}  // namespace eng::ui
