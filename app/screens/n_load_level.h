#pragma once
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// The general scene change: load a named scene, reload the active one or open a web page, each
// after `loadDelay` game seconds and with an optional sound. Scenes bind its operations to their
// controls. Requests are never cancelled: several presses queue several executions.
class NLoadLevel : public host::Behaviour {
  HOST_COMPONENT(NLoadLevel, host::Behaviour)

  float loadDelay = 1;
  std::string urlName;
  std::string levelName;
  audio::ClipPtr soundLoad;
  std::string soundSourceTag = "GameController";
  host::Ref<host::SceneObject> soundSource;
  host::Ref<host::SceneObject> gameController;  // found at start

  void Start() override;

  void LoadLevel();
  void LoadURL();
  void RestartLevel();
  // "StartGame" on every behaviour of the "GameController" object; nothing without one.
  void StartGame();

  void ExecuteLoadLevel();
  void ExecuteLoadURL();
  void ExecuteRestartLevel();

 private:
  void Request(const char* executeStep);
};
