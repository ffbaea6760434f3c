#pragma once
#include <atomic>

#include "platform/camera/frame.h"

namespace camera {

// Hands frames from one producer thread to the main thread without either side waiting: three
// buffers, one being written, one being shown and one in between. Publishing swaps the written
// buffer with the one in between; taking swaps the shown one with it when it is fresh. A main
// thread that is slower than the camera sees only the newest frame: the others are overwritten,
// never queued.
class LatestFrameSlot {
 public:
  // Producer side (one thread at a time).
  Frame& Back() { return buffers_[back_]; }
  void Publish() {
    const unsigned previous = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel);
    back_ = previous & kIndex;
  }

  // Consumer side: the newest frame published since the last take, or null. The frame is the
  // consumer's until the next take (it may swap buffers out of it, keeping their sizes).
  Frame* TakeLatest() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    const unsigned previous = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = previous & kIndex;
    return &buffers_[front_];
  }

  // Forgets a frame that was published and not taken (call while no producer runs).
  void Discard() { middle_.fetch_and(kIndex, std::memory_order_acq_rel); }

 private:
  static constexpr unsigned kIndex = 3, kFresh = 4;
  Frame buffers_[3];
  unsigned back_ = 0;   // producer's
  unsigned front_ = 1;  // consumer's
  std::atomic<unsigned> middle_{2};
};

}  // namespace camera
