#pragma once
#include <vector>

#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace ui {

class RectTransform;

// The root of a tree of user-interface elements. Elements are drawn and hit in the order of a
// depth-first walk of the canvas's object tree (parents under children, earlier siblings under
// later ones).
//
// A root canvas (no canvas above it) in a screen-space mode lays itself over the whole screen:
// its object sits at the screen's centre with a scale equal to the scale factor (from a
// CanvasScaler beside it, 1 without one), and its rectangle is the screen size in canvas units.
// World coordinates of screen-space content are therefore screen pixels. A world-space canvas
// keeps the transform and rectangle it was given; its world units go to the screen through
// WorldView::Main().
class Canvas : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Canvas, host::Behaviour)

  enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  Canvas() = default;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  // Among root canvases of the same kind, higher orders are drawn later (on top).
  int SortingOrder() const { return sortingOrder_; }
  void SortingOrder(int order) { sortingOrder_ = order; }
  // Camera-space canvases: distance in front of the camera (the renderer's business).
  float PlaneDistance() const { return planeDistance_; }
  void PlaneDistance(float d) { planeDistance_ = d; }

  bool IsRootCanvas() const;
  // The outermost canvas above or at this one.
  Canvas* RootCanvas();
  // Pixels per canvas unit.
  float ScaleFactor() const;

  // World to screen pixels for content of this canvas, and back.
  host::Vector2 WorldToScreen(host::Vector3 world) const;
  host::Vector2 ScreenToWorld(host::Vector2 screen) const;

  // Lays a root screen-space canvas over the screen (done whenever its geometry is read).
  void DriveRootRect();

  // Live, enabled, active root canvases, bottom to top: world space and camera space first, then
  // overlays; within a kind by sorting order, then by the order they were enabled.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  // The same into `out` (cleared first), which keeps its storage from frame to frame.
  static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  float planeDistance_ = 100;
  unsigned long enableSerial_ = 0;
};

}  // namespace ui
