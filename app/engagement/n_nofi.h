#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/host/component.h"

// Keeps the time of the next daily reminder in the preference store ("Nnofi", the 64-bit date
// encoding of a local time). On this desktop the reminder is also shown, through the push
// service, if the program is running at that time.
class NNofi : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NNofi, host::Behaviour)

  std::string msg = "Your X-ray scanner misses you! Come back for a new scan.";
  int nextHour = 24;

  void Start() override;

 private:
  // Serves another operating system's local notifications: nothing on this one.
  void ScheduleNotificationForiOSWithMessage(std::string_view text, std::chrono::system_clock::time_point fireDate);
};
