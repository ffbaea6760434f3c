#pragma once
#include <memory>
#include <string>

#include "platform/camera/camera_device.h"
#include "platform/camera/capture_texture.h"
#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/image_view.h"

// NCamera's reduced twin: sets up once when it starts (no retry), switches whenever asked, runs
// the orientation fix every frame, and cannot freeze.
class CameraTest : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(CameraTest, host::Behaviour)

  host::Ref<ui::ImageView> image;
  host::Ref<ui::AspectRatioFitter> imageFitter;
  std::string myCamera = "BACK";
  camera::CameraDevice frontCameraDevice, backCameraDevice;
  std::shared_ptr<camera::CaptureTexture> frontCameraTexture, backCameraTexture;
  std::shared_ptr<camera::CaptureTexture> activeCameraTexture;
  host::Vector3 rotationVector{0, 0, 0};
  host::Rect defaultRect{0, 0, 1, 1};
  host::Rect fixedRect{0, 1, 1, -1};

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetActiveCamera(std::shared_ptr<camera::CaptureTexture> texture);
};
