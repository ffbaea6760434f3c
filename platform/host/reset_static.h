#pragma once
#include "platform/host/host.h"

namespace host {

// The two shapes of process-wide state that Host::ResetForTests puts back, so each test starts
// clean:
// - a value of its own type: ResetStatic<T>() is made on first use and reset to T{};
// - statics of a class (an Instance, a kept object): a StaticReset defined beside them, at
//   namespace scope in their source file, registers the class's reset once at start-up:
//     const host::StaticReset kReset{&NCamera::ResetStatics};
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

struct StaticReset {
  explicit StaticReset(void (*reset)()) { Host::AddStaticReset(reset); }
};

}  // namespace host
