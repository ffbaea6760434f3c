#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace capture {

// What a background job hands back to the main thread: whether it worked and the log lines it
// has to say (the log is the main thread's).
struct JobResult {
  bool ok = false;
  std::vector<std::string> log;
};

// One worker thread that encodes and writes captured pictures in order, so a save never holds
// up a frame. Results come back to the main thread at the start of the next frame (or in
// WaitIdle), where their log lines are written and their completion callbacks run.
// Submit, WaitIdle and Deliver are for the main thread; buffers may be returned from any thread.
class CaptureQueue {
 public:
  using Job = std::function<JobResult()>;
  using Done = std::function<void(const JobResult&)>;

  // The process's queue; its thread starts with the first job, and its results are delivered
  // by a hook at the start of every frame, added by the first Submit.
  static CaptureQueue& Shared();

  CaptureQueue();
  ~CaptureQueue();  // finishes the queued jobs, then stops the thread
  CaptureQueue(const CaptureQueue&) = delete;
  CaptureQueue& operator=(const CaptureQueue&) = delete;

  void Submit(Job job, Done done = {});
  // Jobs submitted and not yet delivered.
  std::size_t Pending() const;
  // Runs the results of finished jobs: log lines, then the completion callback.
  void Deliver();
  // Waits (at most `timeout`) until every submitted job has finished, and delivers the results.
  // True when nothing is left.
  bool WaitIdle(std::chrono::milliseconds timeout);

  // A pixel buffer of at least `pixels` words, reused from earlier captures when there is one:
  // a fresh buffer would cost page faults on the main thread every time.
  std::vector<std::uint32_t> TakeBuffer(std::size_t pixels);
  void ReturnBuffer(std::vector<std::uint32_t> buffer);

 private:
  struct Entry {
    Job job;
    Done done;
    JobResult result;
  };
  void Run();
  void InstallFrameHook();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Entry> queued_;
  std::deque<Entry> finished_;
  std::size_t running_ = 0;
  bool stop_ = false;
  std::thread thread_;
  std::vector<std::vector<std::uint32_t>> spare_;
};

}  // namespace capture
