#pragma once
#include "platform/host/host.h"

namespace host {

// A process-wide value of T that Host::ResetForTests puts back to T{} (each test starts clean).
template <class T>
T& ResetStatic() {
  static T value;
  static const bool registered = [] {
    Host::AddStaticReset([] { value = T{}; });
    return true;
  }();
  (void)registered;
  return value;
}

}  // namespace host
