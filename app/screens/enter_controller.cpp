/*
 * Runs the entry screen from timers that Start sets up: a repeating one queues the dot steps, and
 * two single ones hide the panel and fill the ad view. Each dot step writes through SetLoading,
 * which skips a missing text.
 */
#include "app/screens/enter_controller.h"

#include "app/screens/screen_services.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"

HOST_METHODS(EnterController, HOST_METHOD(EnterController, LoadingAnimation),
             HOST_METHOD(EnterController, HideLoading), HOST_METHOD(EnterController, FillNativeAd),
             HOST_METHOD(EnterController, OpenPrivacy))

void EnterController::Start() {
  // The first round starts here at once instead of waiting for the 1 s timer.
  LoadingAnimation();
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::LoadingAnimation), 1, 0);
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::HideLoading), 4, 1);
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::FillNativeAd), 4, 1);
}

// One round puts its steps at 0.2, 0.4 and 0.6 s, so three dots stay up until the next round's
// first step at 1.2 s.
void EnterController::LoadingAnimation() {
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::LoadingOneDot), 0.2f, 1);
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::LoadingTwoDots), 0.4f, 1);
  QZTime::Add(QZ::VoidDelegate(this, &EnterController::LoadingThreeDots), 0.6f, 1);
}

void EnterController::SetLoading(const char* text) {
  if (ui::Text* t = loading.Get()) t->Content(text);
}
void EnterController::LoadingOneDot() { SetLoading("LOADING."); }
void EnterController::LoadingTwoDots() { SetLoading("LOADING.."); }
void EnterController::LoadingThreeDots() { SetLoading("LOADING..."); }

void EnterController::HideLoading() {
  if (ui::Text* t = loading.Get())
    if (host::SceneObject* panel = t->sceneObject().Parent()) panel->SetActive(false);
}

void EnterController::FillNativeAd() { screens::SetNative(nativeAd.Get()); }

void EnterController::OpenPrivacy() { host::Host::Instance().OpenURL(privacyUrl); }
