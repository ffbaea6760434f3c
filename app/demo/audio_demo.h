#pragma once
#include <string>

#include "platform/host/component.h"

// A behaviour that shows the audio manager at work: music bars from the start, clicks every
// half second, then ambience, map music, combat and back, on a half-second timer.
class AudioDemo : public host::Behaviour {
  HOST_COMPONENT(AudioDemo, host::Behaviour)

  void Start() override;
  void Tick();

 private:
  void Say(const std::string& what);
  int halfSeconds_ = 0;
};
