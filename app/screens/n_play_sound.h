#pragma once
#include <string>

#include "platform/host/component.h"

// Plays the game clip named in `soundName`; scenes bind PlaySound to a control.
class NPlaySound : public host::Behaviour {
  HOST_COMPONENT(NPlaySound, host::Behaviour)

  NPlaySound() = default;

  std::string soundName;

  void PlaySound();
};
