#pragma once
#include "platform/host/component.h"
#include "platform/ui/rect_transform.h"

// Scene layout for a camera view that the orientation fix turns: sits on the view's parent and
// keeps that parent the size of its own parent (the screen), with width and height swapped
// while the view is turned by a quarter. The view's aspect-ratio fitter (EnvelopeParent, ratio
// = the picture as delivered) then covers this frame, and the turned view covers the screen:
// upright, aspect kept, cropped no more than filling needs, whether the picture arrives at 0 or
// at 90 degrees. Runs after the camera component in the frame (make it later).
class CameraViewFrame : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(CameraViewFrame, host::Behaviour)

  host::Ref<ui::RectTransform> view;  // the turned camera view, a child of this object

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();
};
