/*
 * Runs the built-in camera on a thread of its own: opening the one known device name gives a
 * producer, whose loop renders into the slot's back frame and publishes it. Start and Stop bracket
 * that thread, and the mutex guards only the two flags they share with it. The slot must outlive
 * the thread, so it has to stay valid until Stop returns.
 */
#include "platform/camera/builtin_source.h"

#include <chrono>

namespace camera {

std::vector<CameraDevice> BuiltinSource::Devices() { return {{kDeviceName, CameraDevice::Facing::Back}}; }

std::unique_ptr<FrameProducer> BuiltinSource::Open(std::string_view deviceName) {
  if (deviceName != kDeviceName) return nullptr;
  return std::make_unique<BuiltinProducer>(kFramesPerSecond, lookSeed_);
}

BuiltinProducer::BuiltinProducer(int framesPerSecond, std::uint32_t lookSeed)
    : framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 30), lookSeed_(lookSeed) {}

BuiltinProducer::~BuiltinProducer() { Stop(); }

bool BuiltinProducer::Start(LatestFrameSlot& slot) {
  // Assigning to a std::thread that is still joinable would terminate the process, so a running
  // loop is joined first.
  Stop();
  if (!scene_) scene_ = BuiltinScene::Shared(lookSeed_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    paused_ = false;
  }
  thread_ = std::thread([this, &slot] { Loop(&slot); });
  return true;
}

void BuiltinProducer::Pause(bool paused) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
  }
  wake_.notify_all();
}

void BuiltinProducer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BuiltinProducer::Loop(LatestFrameSlot* slot) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_));
  const Clock::time_point begin = Clock::now();
  Clock::time_point next = begin;
  std::uint64_t sequence = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Sleeps until the next frame is due, or for as long as it is paused; Stop wakes it at once.
    wake_.wait_until(lock, next, [this] { return stopping_; });
    while (paused_ && !stopping_) wake_.wait(lock);
    if (stopping_) return;
    const Clock::time_point now = Clock::now();
    if (now < next) continue;
    lock.unlock();
    Frame& back = slot->Back();
    // Scene time runs on through a pause, so the hand jumps on resuming; sequence numbers start at
    // 1 and have no gap.
    scene_->Render(std::chrono::duration<double>(now - begin).count(), ++sequence, back);
    back.sequence = sequence;
    slot->Publish();
    // A late frame does not make the next ones hurry: the clock is set from now.
    next += period;
    // At 30 frames a second, a frame due at 100 ms but begun at 150 puts the next at 183, not 133.
    if (next < now) next = now + period;
    lock.lock();
  }
}

}  // namespace camera
