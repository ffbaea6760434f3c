#pragma once
#include "platform/host/component.h"
#include "platform/ui/rect_transform.h"

// Scene layout for a camera view that the orientation fix turns: sits on the view's parent and
// keeps that parent the size of its own parent (the screen), with width and height swapped
// while the view is turned by a quarter. The view's aspect-ratio fitter (EnvelopeParent, ratio
// = the picture as delivered) then covers this frame, and the turned view covers the screen:
// upright, aspect kept, cropped no more than filling needs, whether the picture arrives at 0 or
// at 90 degrees. On a screen wider than tall, a landscape picture is shown without the quarter
// turn (a phone on its side), so it covers the screen with no more crop than filling needs.
// Runs after the camera component in the frame (make it later).
class CameraViewFrame : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(CameraViewFrame, host::Behaviour)

  host::Ref<ui::RectTransform> view;  // the turned camera view, a child of this object

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();

  // Whether a picture of `pictureAspect` (width over height, as delivered) that the fix turns by
  // `turn` degrees is shown unturned on a screen of `screen`'s size.
  static bool DropsQuarterTurn(host::Vector2 screen, float pictureAspect, float turn);

 private:
  float source_ = 0;   // the turn the orientation fix wrote
  float written_ = 0;  // the turn this wrote last
};
