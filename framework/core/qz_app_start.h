#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// Makes sure the core settings are applied when a scene starts.
class QZAppStart : public host::Behaviour {
  HOST_COMPONENT(QZAppStart, host::Behaviour)

  bool debugMode = false;                          // scene input; nothing reads it
  host::Ref<host::SceneObject> uiParticleParent;    // scene input; nothing reads it

  void Start() override;
  void IniScreenShot() {}
  void SetParticleParent() {}
  void InitializePool() {}
};
