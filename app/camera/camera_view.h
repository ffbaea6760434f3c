#pragma once
#include "platform/host/scene_object.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/image_view.h"

// Scene content for a full-screen camera picture: under `canvas`, a CameraViewFrame filling it
// and, inside, the image view with its aspect-ratio fitter (EnvelopeParent). Wire the view and
// the fitter into NCamera (background, fit) or CameraTest (image, imageFitter), and make that
// component before this (the frame reads the rotation the fix has just written).
namespace camera_feed {

struct CameraView {
  host::SceneObject* frame = nullptr;
  ui::ImageView* view = nullptr;
  ui::AspectRatioFitter* fitter = nullptr;
};

CameraView MakeCameraView(host::SceneObject* canvas);

}  // namespace camera_feed
