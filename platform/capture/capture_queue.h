#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
// Everything but the buffers is for the main thread; buffers may be returned from any thread.
// The worker shares only its own state with the queue, so a job abandoned while it is stuck (a
// hung disk) never touches the queue or anything freed.
class CaptureQueue {
 public:
  using Job = std::function<JobResult()>;
  using Done = std::function<void(const JobResult&)>;

  // The process's queue; its thread starts with the first job, and its results are delivered
  // by a hook at the start of every frame, added by the first Submit. It is never destroyed, so
  // an abandoned job still running while the process exits finds it alive.
  static CaptureQueue& Shared();

  CaptureQueue() = default;
  ~CaptureQueue();  // finishes the queued jobs (up to QuitWait), then stops or abandons the thread
  CaptureQueue(const CaptureQueue&) = delete;
  CaptureQueue& operator=(const CaptureQueue&) = delete;

  void Submit(Job job, Done done = {});
  // Jobs submitted and not yet delivered.
  std::size_t Pending() const { return done_.size(); }
  // Runs the results of finished jobs: log lines, then the completion callback.
  void Deliver();
  // Waits (at most `timeout`) until every submitted job has finished, and delivers the results.
  // True when nothing is left.
  bool WaitIdle(std::chrono::milliseconds timeout);

  // For quitting: waits up to QuitWait() for the jobs, then abandons what is left with a log
  // line. True when every job was delivered.
  bool FinishForQuit();
  // Delivers what has finished, then gives up the rest: the job running goes on (or stays stuck)
  // on a thread of its own that no longer reaches this queue, its result and the jobs queued
  // behind it are dropped, and their completions never run. A later Submit starts a new thread.
  // Returns how many jobs were given up.
  std::size_t Abandon();
  void SetQuitWait(std::chrono::milliseconds wait) { quitWait_ = wait; }
  std::chrono::milliseconds QuitWait() const { return quitWait_; }

  // A pixel buffer of at least `pixels` words, reused from earlier captures when there is one:
  // a fresh buffer would cost page faults on the main thread every time.
  std::vector<std::uint32_t> TakeBuffer(std::size_t pixels);
  void ReturnBuffer(std::vector<std::uint32_t> buffer);

 private:
  struct Queued {
    std::uint64_t id;
    Job job;
  };
  struct Finished {
    std::uint64_t id;
    JobResult result;
  };
  // What the worker touches; it holds its own reference.
  struct State {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Queued> queued;
    std::deque<Finished> finished;
    std::size_t running = 0;
    bool stop = false, abandoned = false, exited = false;
  };
  static void Run(const std::shared_ptr<State>& state);
  void InstallFrameHook();

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
  std::map<std::uint64_t, Done> done_;  // main thread only; every job not yet delivered
  std::uint64_t nextId_ = 1;
  bool deliverEachFrame_ = false;
  std::chrono::milliseconds quitWait_{5000};

  std::mutex poolMutex_;
  std::vector<std::vector<std::uint32_t>> spare_;
};

}  // namespace capture
