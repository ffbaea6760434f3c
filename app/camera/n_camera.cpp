#include "app/camera/n_camera.h"

#include "app/camera/camera_feed_steps.h"
#include "app/camera/camera_links.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/host/scene_object.h"

host::Ref<NCamera>& NCamera::InstanceRef() {
  static host::Ref<NCamera> instance;
  return instance;
}

const host::StaticReset NCamera::resetStatics_{&NCamera::ResetStatics};

void NCamera::ResetStatics() { InstanceRef() = nullptr; }

NCamera* NCamera::Instance() { return InstanceRef().Get(); }

void NCamera::Start() {
  InstanceRef() = this;
  SetCamera();
}

void NCamera::Update() {
  if (isStop) return;
  // Until a camera has been found this retries the set-up every frame.
  SetCamera();
  camera_feed::FixOrientation(activeCameraTexture, background.Get(), fit.Get(), rotationVector, defaultRect,
                              fixedRect);
}

void NCamera::OnDestroy() {
  // A webcam left open would stay busy for every other program.
  if (activeCameraTexture) activeCameraTexture->Stop();
}

void NCamera::SetCamera() {
  if (isStop || isSet) return;
  camera_feed::ChosenDevices chosen;
  if (!camera_feed::ChooseDevices(chosen)) {
    host::Log(camera_feed::kNoDevices);
    return;
  }
  isSet = true;
  frontCameraDevice = chosen.front;
  backCameraDevice = chosen.back;
  // The textures replaced here hold no device once the active one is stopped by the switch
  // (only the active texture ever plays); dropping them frees them.
  frontCameraTexture = std::move(chosen.frontTexture);
  backCameraTexture = std::move(chosen.backTexture);
  SetActiveCamera(myCamera == "FRONT" ? frontCameraTexture : backCameraTexture);
}

void NCamera::SetActiveCamera(std::shared_ptr<camera::CaptureTexture> texture) {
  if (isStop) return;
  camera_feed::ShowTexture(activeCameraTexture, std::move(texture), background.Get());
}

void NCamera::StopCamera() {
  host::Log("activeCameraTexture.Pause()");
  isStop = true;
  if (activeCameraTexture) activeCameraTexture->Pause();
  if (const auto& find = camera_feed::CurrentLinks().scanButton)
    if (host::SceneObject* button = find()) button->SetActive(false);
}

void NCamera::Restart() {
  isStop = false;
  isSet = false;
  SetCamera();
}

HOST_METHODS(NCamera, HOST_METHOD(NCamera, SetCamera), HOST_METHOD(NCamera, StopCamera))
