/*
 * Switches the scan screen's effects, scan button and result group as the user scans, saves,
 * shares or starts again. Start goes through ResetFillter, the same path as a later return to
 * scanning, and EndZira turns on what that reset turned off. ScreenShot and Share hide the results
 * and leave it to a timer to bring them back through ShowUI. Scene references and services are
 * tested before use, so an absent one just drops its step.
 */
#include "app/screens/game_controller.h"

#include "app/screens/screen_services.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"

HOST_METHODS(GameController, HOST_METHOD(GameController, ResetFillter), HOST_METHOD(GameController, EndZira),
             HOST_METHOD(GameController, ScreenShot), HOST_METHOD(GameController, Share),
             HOST_METHOD(GameController, ShowUI), HOST_METHOD(GameController, ShowAds))

host::Ref<GameController>& GameController::InstanceRef() {
  // A function-local static is built on first call, so it does not depend on the order in which
  // other statics are set up.
  static host::Ref<GameController> instance;
  return instance;
}

const host::StaticReset GameController::resetStatics_{&GameController::ResetStatics};

void GameController::ResetStatics() { InstanceRef() = nullptr; }

GameController* GameController::Instance() { return InstanceRef().Get(); }

namespace {

// Culture-invariant: only the ASCII letters change.
std::string UpperInvariant(std::string s) {
  // For example 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'; bytes of multi-byte UTF-8 letters lie
  // outside a..z and pass unchanged.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

void GameController::Start() {
  ResetFillter();
  InstanceRef() = this;
  ShowResultControls(false);
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  index = prefs.GetInt("index", 0);
  upperName_ = UpperInvariant(prefs.GetString("name", "Test Name"));
  if (ui::Text* caption = ziraText.Get()) caption->Content("");
  if (auto* ads = screens::CurrentServices().ads.get()) ads->HideNetBanner();
}

void GameController::OnDestroy() {
  // Clears the reference only while it still names this object, so a controller that started later
  // keeps its place when an older one is destroyed.
  if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

void GameController::ShowResultControls(bool shown) {
  if (host::SceneObject* group = allButton.Get()) group->SetActive(shown);
}

void GameController::ResetFillter() {
  if (auto* gradient = fillter1.Get()) gradient->Enabled(false);
  if (auto* dark = fillter2.Get()) dark->Enabled(false);
  ShowResultControls(false);
  if (auto* camera = screens::CurrentServices().camera.get()) camera->RestartCamera();
  if (host::SceneObject* scan = buttonScan.Get()) scan->SetActive(true);
}

void GameController::EndZira() {
  if (auto* gradient = fillter1.Get()) gradient->Enabled(true);
  if (auto* dark = fillter2.Get()) dark->Enabled(true);
  if (auto* ads = screens::CurrentServices().ads.get()) ads->ShowAds(true);
  ShowResultControls(true);
}

void GameController::ScreenShot() {
  ShowResultControls(false);
  // The toast waits until the picture is on disk: it is never in the saved picture.
  if (auto* capture = screens::CurrentServices().capture.get())
    capture->SaveScreenshot([] {
      // Looked up when the save reports back, not captured beforehand: the controller may be gone
      // by then, and in that case no toast is sent.
      if (GameController* gc = GameController::Instance())
        host::Host::Instance().SendMessage(gc->sceneObject(), "ShowSavedToast");
    });
  // The timer alone brings the controls back, whether or not the save has finished.
  QZTime::Add(QZ::VoidDelegate(this, &GameController::ShowUI), 2, 1);
}

void GameController::Share() {
  ShowResultControls(false);
  if (auto* capture = screens::CurrentServices().capture.get()) capture->Share(sceneObject());
  QZTime::Add(QZ::VoidDelegate(this, &GameController::ShowUI), 2, 1);
}

void GameController::ShowUI() { ShowResultControls(true); }

void GameController::ShowAds() {
  if (auto* ads = screens::CurrentServices().ads.get()) ads->ShowAdNormal();
}
