#pragma once
#include <memory>
#include <string>

#include "platform/camera/camera_device.h"
#include "platform/camera/capture_texture.h"
#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/image_view.h"
#include "platform/host/reset_static.h"

// The scan screen's camera picture: chooses the camera, makes the capture textures and plays
// the chosen one, turns, sizes and flips the view every frame so the picture is upright and
// undistorted, and freezes it on scan; Restart gives a fresh live picture.
class NCamera : public host::Behaviour {
  HOST_COMPONENT(NCamera, host::Behaviour)

  // The component, set when it starts (null once it is gone).
  static NCamera* Instance();

  host::Ref<ui::ImageView> background;
  host::Ref<ui::AspectRatioFitter> fit;
  bool isStop = false;
  bool isSet = false;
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

  void SetCamera();
  void SetActiveCamera(std::shared_ptr<camera::CaptureTexture> texture);
  void StopCamera();
  // A fresh live picture after a scan: isStop = isSet = false, then SetCamera().
  void Restart();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<NCamera>& InstanceRef();
};
