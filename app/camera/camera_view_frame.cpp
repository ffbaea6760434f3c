#include "app/camera/camera_view_frame.h"

#include <cmath>

#include "platform/host/scene_object.h"
#include "platform/host/transform.h"
#include "platform/ui/aspect_ratio_fitter.h"

bool CameraViewFrame::DropsQuarterTurn(host::Vector2 screen, float pictureAspect, float turn) {
  const long quarters = std::lround(turn / 90.0f);
  return screen.x > screen.y && pictureAspect > 1 && quarters % 2 != 0;
}

namespace {

// Degrees in [0, 360): the transform may give an angle back in another turn than written.
float Normal(float degrees) {
  const float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360 : a;
}

}  // namespace

void CameraViewFrame::Apply() {
  ui::RectTransform& self = ui::RectTransform::Of(sceneObject());
  const host::Vector2 screen = self.ParentSize();
  bool turned = false;
  if (ui::RectTransform* v = view.Get()) {
    host::Transform& t = v->transform();
    host::Vector3 euler = t.LocalEulerAngles();
    // The orientation fix writes the turn a phone held upright needs; a screen on its side
    // shows a landscape picture as it comes. What the fix wrote is kept, so a screen turned
    // back upright gets its turn again.
    const float now = Normal(euler.z);
    if (std::fabs(now - written_) > 0.01f) source_ = now;
    const auto* fitter = v->sceneObject().GetComponent<ui::AspectRatioFitter>();
    const float aspect = fitter ? fitter->AspectRatio() : 1;
    const float wanted = Normal(DropsQuarterTurn(screen, aspect, source_) ? source_ + 90 : source_);
    if (std::fabs(wanted - now) > 0.01f) {
      euler.z = wanted;
      t.LocalEulerAngles(euler);
    }
    written_ = wanted;
    // An odd number of quarter turns swaps the picture's width and height on screen.
    const float quarters = std::round(wanted / 90.0f);
    turned = static_cast<long>(quarters) % 2 != 0;
  }
  self.AnchorMin({0.5f, 0.5f});
  self.AnchorMax({0.5f, 0.5f});
  self.AnchoredPosition({0, 0});
  self.SizeDelta(turned ? host::Vector2{screen.y, screen.x} : screen);
}
