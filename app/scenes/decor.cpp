/*
 * Runs the scenes' frame-by-frame effects and answers presses that change what is shown: the fade
 * cover, the chosen card's border, the X-ray picture, the audio icons. Start and Update come from
 * the host, and the methods a button can call are named in the tables below. ScanReveal takes the
 * picture, caption and chosen number from GameController, while AudioSwitch reads its state from
 * QZCanary. References are fetched anew on each call, and a null one skips just the work that
 * needs it.
 */
#include "app/scenes/decor.h"

#include <algorithm>
#include <cmath>

#include "app/screens/game_controller.h"
#include "framework/audio/qz_canary.h"
#include "platform/host/host.h"
#include "app/scenes/theme.h"

HOST_METHODS(scenes::ItemChoice, HOST_METHOD(scenes::ItemChoice, Choose0), HOST_METHOD(scenes::ItemChoice, Choose1),
             HOST_METHOD(scenes::ItemChoice, Choose2), HOST_METHOD(scenes::ItemChoice, Choose3),
             HOST_METHOD(scenes::ItemChoice, Choose4), HOST_METHOD(scenes::ItemChoice, Choose5))
HOST_METHODS(scenes::ScanReveal, HOST_METHOD(scenes::ScanReveal, OnScan), HOST_METHOD(scenes::ScanReveal, OnAgain),
             HOST_METHOD(scenes::ScanReveal, ShowSavedToast))
HOST_METHODS(scenes::AudioSwitch, HOST_METHOD(scenes::AudioSwitch, Toggle))
HOST_METHODS(scenes::SceneFade, HOST_METHOD(scenes::SceneFade, FadeOut))

namespace scenes {
namespace th = scenes::theme;

// Two ramps run side by side and the darker wins: 0.05 s after the start the fade-in gives 0.67,
// and a fade-out 0.03 s old gives 0.2, so 0.67 is shown. A fade-out begun early therefore takes
// over where the ramps cross, without a jump.
void SceneFade::Update() {
  const float dt = host::Host::Instance().UnscaledDeltaTime();
  t_ += dt;
  if (fadeOutAt >= 0 && out_ < 0 && t_ >= fadeOutAt) FadeOut();
  if (out_ >= 0) out_ += dt;
  ui::Image* c = cover.Get();
  if (!c) return;
  const float in = 1 - std::clamp(t_ / kSeconds, 0.0f, 1.0f);
  const float out = out_ >= 0 ? std::clamp(out_ / kSeconds, 0.0f, 1.0f) : 0;
  const float a = std::max(in, out);
  host::Color colour = c->Color();
  colour.a = a;
  c->Color(colour);
  // A fully transparent cover is switched off, and the state is set only when it differs.
  if (c->sceneObject().ActiveSelf() != (a > 0)) c->sceneObject().SetActive(a > 0);
}

// A second call does not restart a fade-out that is already running.
void SceneFade::FadeOut() {
  if (out_ < 0) out_ = 0;
}

SceneFade* SceneFade::Current() {
  host::SceneObject* o = host::Host::Instance().Find("Fade Canvas");
  return o ? o->GetComponent<SceneFade>() : nullptr;
}

void LoadingBar::Update() {
  t_ += host::Host::Instance().DeltaTime();
  ui::RectTransform* s = segment.Get();
  if (!s) return;
  const float width = s->SizeDelta().x;
  const float phase = 0.5f - 0.5f * std::cos(t_ * 3.14159265f);  // 0 to 1 and back every 2 s
  // With a 240 track and an 80 segment, x runs from 0 to 160; at 0.5 s the phase is 0.5 and x is
  // 80.
  s->AnchoredPosition({phase * (trackWidth - width), s->AnchoredPosition().y});  // from the left end
}

void ScanSweep::Update() {
  ui::RectTransform* l = line.Get();
  if (!l) return;
  host::SceneObject* button = scanButton.Get();
  const bool live = button && button->ActiveSelf();
  if (l->sceneObject().ActiveSelf() != live) l->sceneObject().SetActive(live);
  if (!live) {
    // Hiding the button resets the clock, so the next sweep starts at the top.
    t_ = 0;
    return;
  }
  // The remainder is kept rather than dropped to zero, so a long frame does not shift the rhythm.
  // With top 0 and travel 1000, 0.5 s puts the line at -250.
  t_ = std::fmod(t_ + host::Host::Instance().DeltaTime(), 2.0f);
  l->AnchoredPosition({l->AnchoredPosition().x, -(top + travel * t_ / 2)});
}

void ItemChoice::Start() {
  const int chosen = host::Host::Instance().Prefs().GetInt("index", -1);
  if (host::Host::Instance().Prefs().HasKey("index")) Choose(chosen);
  else Choose(-1);
}

void ItemChoice::Choose(int index) {
  // Compares stored numbers, not positions: with indices 0, 1, 2, 4, 3, 5, Choose(4) lights the
  // fourth card. A number that is not in the list, such as -1, clears every border.
  for (std::size_t i = 0; i < borders.size(); ++i)
    if (host::SceneObject* b = borders[i].Get()) b->SetActive(i < indices.size() && indices[i] == index);
}

void ItemChoice::ChooseCard(std::size_t card) {
  if (card < indices.size()) Choose(indices[card]);
}

void ScanReveal::OnScan() {
  QZCanary::PlaySoundEffect("NormalClick", true);  // the scan's own sound, over the click
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (ui::Image* picture = gc->zira.Get()) {
    // A negative index counts as 0. An index past the list, or an empty entry, leaves the previous
    // texture in place.
    const auto i = static_cast<std::size_t>(std::max(gc->index, 0));
    if (i < gc->ziraList.size() && gc->ziraList[i]) picture->SetTexture(gc->ziraList[i]);
    picture->sceneObject().SetActive(true);
  }
  if (ui::Text* caption = gc->ziraText.Get()) caption->Content(gc->UpperName());
  if (ui::Text* t = title.Get()) t->Content("X-RAY RESULT");
}

void ScanReveal::OnAgain() {
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (ui::Image* picture = gc->zira.Get()) picture->sceneObject().SetActive(false);
  if (ui::Text* caption = gc->ziraText.Get()) caption->Content("");
  if (ui::Text* t = title.Get()) t->Content("X-RAY SCAN");
}

void ScanReveal::ShowSavedToast() {
  if (host::SceneObject* t = toast.Get()) {
    t->SetActive(true);
    // Another save while the toast is up starts the 1.8 s over.
    toastLeft_ = 1.8f;
  }
}

void ScanReveal::Update() {
  host::SceneObject* t = toast.Get();
  if (!t || toastLeft_ <= 0) return;
  toastLeft_ -= host::Host::Instance().UnscaledDeltaTime();
  if (toastLeft_ <= 0) t->SetActive(false);
}

void BackgroundMusic::Start() {
  if (QZCanary::IsMusicEnabled()) QZCanary::StartMusic();
}

void AudioSwitch::Start() { Show(); }

void AudioSwitch::Toggle() {
  if (music) {
    if (QZCanary::IsMusicEnabled()) QZCanary::DisableMusic();
    else QZCanary::EnableMusic();
  } else {
    if (QZCanary::IsSoundEnabled()) QZCanary::DisableSoundEffects();
    else QZCanary::EnableSoundEffects();
  }
  // The icons are set from the manager's state after the change, not from a flag kept here, so
  // they cannot drift from it.
  Show();
}

void AudioSwitch::Show() {
  const bool on = music ? QZCanary::IsMusicEnabled() : QZCanary::IsSoundEnabled();
  if (ui::Image* i = onIcon.Get()) i->sceneObject().SetActive(on);
  if (ui::Image* i = offIcon.Get()) i->sceneObject().SetActive(!on);
}

}  // namespace scenes
