/*
 * Each call looks up the current NCamera and does nothing when there is none.
 */
#include "app/camera/camera_service.h"

#include "app/camera/n_camera.h"

void CameraFeedService::StopCamera() {
  if (NCamera* camera = NCamera::Instance()) camera->StopCamera();
}

void CameraFeedService::RestartCamera() {
  if (NCamera* camera = NCamera::Instance()) camera->Restart();
}
