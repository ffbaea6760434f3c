#pragma once
#include <string>

#include "platform/host/component.h"

// Hooks its button's click for an analytics event. Nothing is sent: no data leaves the machine.
class NAnalytic : public host::Behaviour {
  HOST_COMPONENT(NAnalytic, host::Behaviour)

  std::string name;
  std::string positionName;

  void Start() override;
  void SendEvent() {}
};
