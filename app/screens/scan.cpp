/*
 * Run stops the camera, hides the scan button, records itself as the last scan and calls StopZira,
 * which passes control to the game controller.
 */
#include "app/screens/scan.h"

#include "app/screens/game_controller.h"
#include "app/screens/screen_services.h"
#include "platform/host/host.h"

HOST_METHODS(Scan, HOST_METHOD(Scan, Run), HOST_METHOD(Scan, StopZira))

host::Ref<Scan>& Scan::InstanceRef() {
  static host::Ref<Scan> instance;
  return instance;
}

const host::StaticReset Scan::resetStatics_{&Scan::ResetStatics};

void Scan::ResetStatics() { InstanceRef() = nullptr; }

Scan* Scan::Instance() { return InstanceRef().Get(); }

void Scan::Run() {
  if (auto* camera = screens::CurrentServices().camera.get()) camera->StopCamera();
  GameController* controller = GameController::Instance();
  if (controller)
    if (host::SceneObject* button = controller->buttonScan.Get()) button->SetActive(false);
  // Set before StopZira, so that code reached through EndZira already finds this component in
  // Instance().
  InstanceRef() = this;
  StopZira();
}

void Scan::StopZira() {
  if (GameController* controller = GameController::Instance()) controller->EndZira();
}
