#pragma once
#include "platform/host/component.h"

// For scripted runs (the program's --save-at and --share-at options): presses the save and the
// share control's operations at chosen frames, as a user would. A frame of 0 means never.
class ScriptedCapture : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(ScriptedCapture, host::Behaviour)

  ScriptedCapture() = default;

  int saveAtFrame = 0;
  int shareAtFrame = 0;

  void Update() override;

  // Adds the behaviour (and an NShare beside it) to a new object kept across scene loads.
  static void Install(int saveAtFrame, int shareAtFrame);

 private:
  int frames_ = 0;
};
