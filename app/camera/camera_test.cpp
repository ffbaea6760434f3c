/*
 * Chooses the devices at start, plays one texture and corrects the view every frame, with the
 * shared camera_feed steps doing the work on this component's fields.
 */
#include "app/camera/camera_test.h"

#include "app/camera/camera_feed_steps.h"
#include "platform/host/log.h"

void CameraTest::Start() {
  camera_feed::ChosenDevices chosen;
  if (!camera_feed::ChooseDevices(chosen)) {
    host::Log(camera_feed::kNoDevices);
    return;
  }
  frontCameraDevice = chosen.front;
  backCameraDevice = chosen.back;
  frontCameraTexture = std::move(chosen.frontTexture);
  backCameraTexture = std::move(chosen.backTexture);
  // Only the exact text "FRONT" picks the front camera; any other value gives the back one.
  SetActiveCamera(myCamera == "FRONT" ? frontCameraTexture : backCameraTexture);
}

void CameraTest::Update() {
  // Without a device the active texture stays null and FixOrientation returns at once.
  camera_feed::FixOrientation(activeCameraTexture, image.Get(), imageFitter.Get(), rotationVector, defaultRect,
                              fixedRect);
}

void CameraTest::OnDestroy() {
  if (activeCameraTexture) activeCameraTexture->Stop();
}

void CameraTest::SetActiveCamera(std::shared_ptr<camera::CaptureTexture> texture) {
  camera_feed::ShowTexture(activeCameraTexture, std::move(texture), image.Get());
}

