#include "app/screens/game_controller.h"

#include "app/screens/screen_links.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"

HOST_METHODS(GameController, HOST_METHOD(GameController, ResetFillter), HOST_METHOD(GameController, EndZira),
             HOST_METHOD(GameController, ScreenShot), HOST_METHOD(GameController, Share),
             HOST_METHOD(GameController, ShowUI), HOST_METHOD(GameController, ShowAds))

host::Ref<GameController>& GameController::InstanceRef() {
  static host::Ref<GameController> instance;
  return instance;
}

const host::StaticReset GameController::resetStatics_{&GameController::ResetStatics};

void GameController::ResetStatics() { InstanceRef() = nullptr; }

GameController* GameController::Instance() { return InstanceRef().Get(); }

namespace {

// Culture-invariant: only the ASCII letters change.
std::string UpperInvariant(std::string s) {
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
  if (const auto& hide = screens::CurrentLinks().hideNetBanner) hide();
}

void GameController::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

void GameController::ShowResultControls(bool shown) {
  if (host::SceneObject* group = allButton.Get()) group->SetActive(shown);
}

void GameController::ResetFillter() {
  if (auto* gradient = fillter1.Get()) gradient->Enabled(false);
  if (auto* dark = fillter2.Get()) dark->Enabled(false);
  ShowResultControls(false);
  if (const auto& restart = screens::CurrentLinks().restartCamera) restart();
  if (host::SceneObject* scan = buttonScan.Get()) scan->SetActive(true);
}

void GameController::EndZira() {
  if (auto* gradient = fillter1.Get()) gradient->Enabled(true);
  if (auto* dark = fillter2.Get()) dark->Enabled(true);
  if (const auto& show = screens::CurrentLinks().showAds) show(true);
  ShowResultControls(true);
}

void GameController::ScreenShot() {
  ShowResultControls(false);
  if (const auto& save = screens::CurrentLinks().saveScreenshot) save();
  QZTime::Add(QZ::VoidDelegate(this, &GameController::ShowUI), 2, 1);
}

void GameController::Share() {
  ShowResultControls(false);
  if (const auto& share = screens::CurrentLinks().share) share(sceneObject());
  QZTime::Add(QZ::VoidDelegate(this, &GameController::ShowUI), 2, 1);
}

void GameController::ShowUI() { ShowResultControls(true); }

void GameController::ShowAds() {
  if (const auto& video = screens::CurrentLinks().showAdNormal) video();
}
