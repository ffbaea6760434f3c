#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace host {

// Work handed to the main thread from any thread: it runs at the start of a later frame, in the
// input phase, in the order posted. Backends with threads of their own (the sandbox networks)
// deliver their events through it, so handlers only ever run on the main thread.
//
// Install() (main thread) hooks the queue into the host's frames; it is idempotent and is
// undone by Host::ResetForTests, which also drops whatever was still pending.
class MainThreadQueue {
 public:
  // Main thread.
  static void Install();
  // Any thread. Work posted under an older epoch than the current one is dropped.
  static void Post(std::function<void()> work);
  static void Post(std::uint64_t epoch, std::function<void()> work);
  // The epoch that work scheduled now belongs to; a reset starts a new one.
  static std::uint64_t Epoch();
  static std::size_t Pending();
  // Runs what was posted before this call (the frame hook calls it). Work posted while it runs
  // waits for the next drain; work that throws is logged and the rest still runs.
  static void Drain();
  // The thread that installed the queue.
  static std::thread::id MainThread();
};

}  // namespace host
