/*
 * Nests the picture's view inside a frame object under the canvas, so the frame can take on
 * swapped sizes while the view itself is turned and fitted to it.
 */
#include "app/camera/camera_view.h"

#include "app/camera/camera_view_frame.h"
#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"

namespace camera_feed {

CameraView MakeCameraView(host::SceneObject* canvas) {
  host::Host& h = host::Host::Instance();
  CameraView out;
  out.frame = h.CreateObject("Camera Frame");
  out.frame->SetParent(canvas);
  out.frame->AddComponent<ui::RectTransform>();
  host::SceneObject* view = h.CreateObject("Camera View");
  view->SetParent(out.frame);
  auto* rt = view->AddComponent<ui::RectTransform>();
  out.view = view->AddComponent<ui::ImageView>();
  out.fitter = view->AddComponent<ui::AspectRatioFitter>();
  out.fitter->SetAspectMode(ui::AspectRatioFitter::AspectMode::EnvelopeParent);
  auto* frame = out.frame->AddComponent<CameraViewFrame>();
  frame->view = rt;
  // The first sizing happens here, not at the first Start; `view` is set before it because Apply
  // reads that rotation and treats a missing view as unturned.
  frame->Apply();
  return out;
}

}  // namespace camera_feed
