#pragma once
#include "platform/camera/latest_frame_slot.h"

namespace camera {

// One opened camera delivering pictures into a slot, on a thread of its own or, for sources
// that are stepped with the host's frames, from Pump. A capture texture owns one while it plays.
class FrameProducer {
 public:
  virtual ~FrameProducer() = default;

  // Opens the device and starts delivering into `slot`, which outlives the producer. False when
  // the device cannot be used; the producer has then logged why and holds nothing.
  virtual bool Start(LatestFrameSlot& slot) = 0;
  // While paused no new pictures are delivered; the device stays open.
  virtual void Pause(bool paused) = 0;
  // Stops delivering and releases the device. Safe to call more than once.
  virtual void Stop() = 0;
  // Main thread, once per host frame while playing, before the newest picture is taken.
  virtual void Pump() {}
  // Log lines from the producer's thread, handed over on the main thread.
  virtual void DrainLog() {}

  // Degrees the picture must be turned (clockwise) to be upright, and whether it arrives upside
  // down. Main thread.
  virtual int RotationAngle() const { return 0; }
  virtual bool VerticallyMirrored() const { return false; }
};

}  // namespace camera
