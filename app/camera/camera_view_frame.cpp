#include "app/camera/camera_view_frame.h"

#include <cmath>

#include "platform/host/transform.h"

void CameraViewFrame::Apply() {
  ui::RectTransform& self = ui::RectTransform::Of(sceneObject());
  const host::Vector2 screen = self.ParentSize();
  bool turned = false;
  if (ui::RectTransform* v = view.Get()) {
    // An odd number of quarter turns swaps the picture's width and height on screen.
    const float quarters = std::round(v->transform().LocalEulerAngles().z / 90.0f);
    turned = static_cast<long>(quarters) % 2 != 0;
  }
  self.AnchorMin({0.5f, 0.5f});
  self.AnchorMax({0.5f, 0.5f});
  self.AnchoredPosition({0, 0});
  self.SizeDelta(turned ? host::Vector2{screen.y, screen.x} : screen);
}
