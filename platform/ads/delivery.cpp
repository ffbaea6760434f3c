/*
 * Holds events back on one background thread, then passes them to the main-thread queue. Deliver
 * stamps an event with its due time and the current epoch, Schedule files it in a heap with the
 * earliest on top, and Run sleeps until that one is due and posts it. One mutex guards the heap
 * and the flags.
 */
#include "platform/ads/delivery.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/sandbox_settings.h"
#include "platform/host/main_thread_queue.h"

namespace ads {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct Waiting {
  SteadyClock::time_point due;
  std::uint64_t order;  // keeps events of equal due time in the order they were made
  std::uint64_t epoch;
  std::function<void()> event;
  bool operator>(const Waiting& o) const { return due != o.due ? due > o.due : order > o.order; }
};

// The networks' thread: sleeps until the next event is due and posts it to the main thread.
// Made on first use and never destroyed (a detached thread may outlive static destruction).
class Network {
 public:
  void Schedule(SteadyClock::time_point due, std::uint64_t epoch, std::function<void()> event) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push({due, next_++, epoch, std::move(event)});
      if (!started_) {
        started_ = true;
        std::thread([this] { Run(); }).detach();
      }
    }
    wake_.notify_all();
  }

  void WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the last event may have been taken out but not yet posted.
    idle_.wait(lock, [this] { return queue_.empty() && !posting_; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        idle_.notify_all();
        wake_.wait(lock);
        continue;
      }
      const SteadyClock::time_point due = queue_.top().due;
      if (SteadyClock::now() < due) {
        // A new event may be due sooner than the one waited for, so every wake-up goes back to
        // look at the top again.
        wake_.wait_until(lock, due);
        continue;
      }
      Waiting w = queue_.top();
      queue_.pop();
      // Set before the lock is released, so WaitUntilIdle cannot return between the pop and the
      // post.
      posting_ = true;
      lock.unlock();
      host::MainThreadQueue::Post(w.epoch, std::move(w.event));
      lock.lock();
      posting_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> queue_;
  std::uint64_t next_ = 0;
  bool started_ = false;
  bool posting_ = false;
};

Network& TheNetwork() {
  static Network* network = new Network();
  return *network;
}

}  // namespace

void Deliver(std::function<void()> event) {
  host::MainThreadQueue::Install();
  const float latency = Settings().latencySeconds;
  // Read now rather than when the event is due, so an event made before a reset carries the old
  // epoch.
  const std::uint64_t epoch = host::MainThreadQueue::Epoch();
  // Written as a negation so that a NaN latency also takes the immediate path.
  if (!(latency > 0)) {
    host::MainThreadQueue::Post(epoch, std::move(event));
    return;
  }
  const auto due = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                            std::chrono::duration<double>(latency));
  TheNetwork().Schedule(due, epoch, std::move(event));
}

void WaitUntilHandedOver() { TheNetwork().WaitUntilIdle(); }

}  // namespace ads
