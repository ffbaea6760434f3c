#pragma once
#include <array>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/host/math_types.h"
#include "platform/host/object_id.h"

namespace ui {

class Canvas;

// The rectangle of a user-interface element, laid out inside its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle) say which part of the parent the element's
// corners follow; the pivot (fraction of the element's own rectangle) is the point the object's
// transform sits on. The element's size is the anchored span of the parent plus SizeDelta; its
// position is AnchoredPosition, the pivot's offset from the anchor reference point.
//
// The object's transform stays the one source of truth for where the element is: writing the
// local position moves the element (AnchoredPosition follows), and writing AnchoredPosition
// writes the local position. When the parent's rectangle changes size, the element keeps its
// AnchoredPosition (it follows its anchors); this correction is applied the next time any
// geometry of the element is read.
//
// Local space of an element: origin at its pivot, x right, y up, in canvas units.
class RectTransform : public host::Component {
  HOST_COMPONENT_NO_METHODS(RectTransform, host::Component)

  enum class Axis : int { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;

  // The object's RectTransform, added when it has none.
  static RectTransform& Of(host::SceneObject& object);

  host::Vector2 AnchorMin() const { return anchorMin_; }
  void AnchorMin(host::Vector2 v);
  host::Vector2 AnchorMax() const { return anchorMax_; }
  void AnchorMax(host::Vector2 v);
  host::Vector2 Pivot() const { return pivot_; }
  void Pivot(host::Vector2 v);
  host::Vector2 SizeDelta() const { return sizeDelta_; }
  void SizeDelta(host::Vector2 v) { sizeDelta_ = v; }

  host::Vector2 AnchoredPosition();
  void AnchoredPosition(host::Vector2 v);
  // Lower-left corner relative to the lower-left anchor, upper-right corner relative to the
  // upper-right anchor.
  host::Vector2 OffsetMin();
  void OffsetMin(host::Vector2 v);
  host::Vector2 OffsetMax();
  void OffsetMax(host::Vector2 v);

  // Makes the element `size` long along `axis` without moving its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The element's rectangle in its own local space (x, y is the lower-left corner).
  host::Rect LocalRect();
  host::Vector2 Size() {
    const host::Rect r = LocalRect();
    return {r.width, r.height};
  }
  // The parent's size, or (0, 0) when the parent is not an element.
  host::Vector2 ParentSize();

  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<host::Vector3, 4> WorldCorners();
  // The same corners on screen, in pixels.
  std::array<host::Vector2, 4> ScreenCorners();
  // The smallest screen rectangle that holds the element (pixels, lower-left origin).
  host::Rect ScreenRect();
  // Whether a screen point falls inside the element (rotation and scale honoured).
  bool ContainsScreenPoint(host::Vector2 screen);
  // A screen point in the element's local space.
  host::Vector2 ScreenToLocal(host::Vector2 screen);

  // The outermost canvas above (or on) this element, or nullptr.
  Canvas* RootCanvas() const;

  // Applies the parent-resize correction to this element and every element above it.
  void Reconcile();
  // The same for this element alone (a layout pass walking down the tree).
  void ApplyParentResize() { ReconcileSelf(); }

 private:
  friend class Canvas;
  host::Vector2 AnchorReference();
  void ReconcileSelf();
  host::Vector2 WorldToScreen(host::Vector3 world) const;
  host::Vector2 ScreenToWorld(host::Vector2 screen) const;

  host::Vector2 anchorMin_{0.5f, 0.5f};
  host::Vector2 anchorMax_{0.5f, 0.5f};
  host::Vector2 pivot_{0.5f, 0.5f};
  host::Vector2 sizeDelta_{100, 100};

  // The anchor reference point (parent space) the local position was last aligned to.
  bool synced_ = false;
  host::ObjectId syncedParent_;
  host::Vector2 syncedReference_;
};

}  // namespace ui
