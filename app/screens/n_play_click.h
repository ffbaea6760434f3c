#pragma once
#include "platform/host/component.h"

// Plays the game clip "click" whenever the button of its object is clicked.
class NPlayClick : public host::Behaviour {
  HOST_COMPONENT(NPlayClick, host::Behaviour)

  NPlayClick() = default;

  void Start() override;
  void PlaySound();
};
