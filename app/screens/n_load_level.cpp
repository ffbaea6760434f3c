/*
 * Splits each scene or page change into a request and a delayed execution. The public operations
 * pass the name of their Execute step to Request, which restores the time scale, plays the
 * optional sound and schedules that step. StartGame bypasses this and sends its message at once.
 */
#include "app/screens/n_load_level.h"

#include "platform/audio/audio_source.h"
#include "platform/host/host.h"

HOST_METHODS(NLoadLevel, HOST_METHOD(NLoadLevel, LoadLevel), HOST_METHOD(NLoadLevel, LoadURL),
             HOST_METHOD(NLoadLevel, RestartLevel), HOST_METHOD(NLoadLevel, StartGame),
             HOST_METHOD(NLoadLevel, ExecuteLoadLevel), HOST_METHOD(NLoadLevel, ExecuteLoadURL),
             HOST_METHOD(NLoadLevel, ExecuteRestartLevel))

void NLoadLevel::Start() {
  host::Host& h = host::Host::Instance();
  if (host::SceneObject* controller = h.FindWithTag("GameController")) gameController = controller;
  // A source set beforehand wins; the tag is searched only when there is none.
  if (!soundSource.Get())
    if (host::SceneObject* source = h.FindWithTag(soundSourceTag)) soundSource = source;
}

void NLoadLevel::Request(const char* executeStep) {
  // Must come before Invoke: the delay counts game seconds, which would not pass at a time scale
  // of 0.
  host::Host::Instance().TimeScale(1);  // ends any freeze, such as the one kept during a video ad
  if (host::SceneObject* source = soundSource.Get(); source && soundLoad) {
    if (auto* player = source->GetComponent<audio::AudioSource>()) {
      player->Clip(soundLoad);
      player->Play();
    }
  }
  // The step is found by its text name, so renaming an Execute method means changing the string
  // passed in as well.
  Invoke(executeStep, loadDelay);
}

void NLoadLevel::LoadLevel() { Request("ExecuteLoadLevel"); }
void NLoadLevel::LoadURL() { Request("ExecuteLoadURL"); }
void NLoadLevel::RestartLevel() { Request("ExecuteRestartLevel"); }

void NLoadLevel::StartGame() {
  if (host::SceneObject* controller = gameController.Get()) host::Host::Instance().SendMessage(*controller, "StartGame");
}

void NLoadLevel::ExecuteLoadLevel() { host::Host::Instance().LoadScene(levelName); }
void NLoadLevel::ExecuteLoadURL() { host::Host::Instance().OpenURL(urlName); }
void NLoadLevel::ExecuteRestartLevel() {
  host::Host& h = host::Host::Instance();
  // The active scene is read when the delay has passed, not when the restart was requested.
  h.LoadScene(h.ActiveSceneName());
}
