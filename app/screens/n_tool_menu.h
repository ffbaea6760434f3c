#pragma once
#include "platform/host/component.h"

// Marks an object as a tool menu; it has no behaviour of its own.
class NToolMenu : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NToolMenu, host::Behaviour)

  NToolMenu() = default;
};
