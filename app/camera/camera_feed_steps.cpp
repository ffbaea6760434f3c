#include "app/camera/camera_feed_steps.h"

#include "platform/camera/camera_system.h"
#include "platform/host/log.h"
#include "platform/host/transform.h"

namespace camera_feed {

bool ChooseDevices(ChosenDevices& out) {
  const std::vector<camera::CameraDevice> devices = camera::CameraSystem::Devices();
  if (devices.empty()) return false;
  // The devices' own facing is not consulted: the list's order decides.
  out.back = devices.front();
  out.front = devices.back();
  out.frontTexture = camera::CaptureTexture::Make(out.front.name);
  out.backTexture = camera::CaptureTexture::Make(out.back.name);
  out.frontTexture->Filter(ui::Texture::FilterMode::Trilinear);
  out.backTexture->Filter(ui::Texture::FilterMode::Trilinear);
  return true;
}

void ShowTexture(std::shared_ptr<camera::CaptureTexture>& active, std::shared_ptr<camera::CaptureTexture> next,
            ui::ImageView* view) {
  // Stopping releases the device before the next texture opens one: the same webcam may be
  // both (a single camera is front and back), and it can be open only once.
  if (active) active->Stop();
  active = std::move(next);
  if (view) view->SetTexture(active);  // also the view's material's main texture
  if (active) active->Play();
}

void FixOrientation(const std::shared_ptr<camera::CaptureTexture>& active, ui::ImageView* view,
                    ui::AspectRatioFitter* fitter, host::Vector3& rotationVector, host::Rect defaultRect,
                    host::Rect fixedRect) {
  if (!active) return;
  // Until the first real picture the texture is a placeholder whose sizes mean nothing.
  if (active->Width() < 100) {
    host::Log(kWaiting);
    return;
  }
  rotationVector.z = -static_cast<float>(active->VideoRotationAngle());
  if (view) view->transform().LocalEulerAngles(rotationVector);
  if (fitter) fitter->AspectRatio(static_cast<float>(active->Width()) / static_cast<float>(active->Height()));
  if (view) view->UvRect(active->VideoVerticallyMirrored() ? fixedRect : defaultRect);
}

}  // namespace camera_feed
