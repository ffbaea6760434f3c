#pragma once
#include <string>

#include "platform/host/component.h"
#include "platform/push/push_service.h"

// Registers the app with the push-notification service when its scene starts.
class NPushInit : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NPushInit, host::Behaviour)

  // The app's id at the push service (a GUID; not a real service's id).
  std::string AppID = "7c1e5a90-3b2d-4f6e-9a8c-52d04b1e7f36";

  void Start() override;
  // Called by the push service when the user opens a notification: nothing to do.
  static void HandleNotificationOpened(const push::OpenedResult& result);
};
