#pragma once
#include <string>

#include "platform/host/component.h"
#include "platform/host/routine.h"

// The share control's behaviour: captures the whole screen at the end of the frame, writes it as
// "shared img.png" (24-bit RGB) into the app's temporary cache, and hands that file with a
// subject and a text to the share sheet. The PNG is encoded and written off the main thread; the
// sheet opens once the file is complete, and not at all when the write failed (logged).
class NShare : public host::Behaviour {
  HOST_COMPONENT(NShare, host::Behaviour)

  NShare() = default;

  // Starts the capture-and-share routine; returns at once.
  void Share();

  static constexpr const char* kFileName = "shared img.png";
  static constexpr const char* kSubject = "Subject goes here";
  static constexpr const char* kText = "Hello world!";

 private:
  static host::Routine CaptureAndShare();
};
