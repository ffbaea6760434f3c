#pragma once
#include "platform/host/component.h"
#include "platform/host/reset_static.h"

// The scan control's entry point: freezes the picture and hands over to the reveal, in one step.
class Scan : public host::Behaviour {
  HOST_COMPONENT(Scan, host::Behaviour)

  // The scan component that ran last (null once it is gone).
  static Scan* Instance();

  void Run();
  void StopZira();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<Scan>& InstanceRef();
};
