#include "platform/capture/capture_queue.h"

#include <exception>

#include "platform/host/host.h"
#include "platform/host/log.h"

namespace capture {
namespace {

bool g_hookInstalled = false;
void ForgetHook() { g_hookInstalled = false; }

// Two spare frames are enough for a save and a share in flight at once.
constexpr std::size_t kMaxSpare = 2;

}  // namespace

CaptureQueue& CaptureQueue::Shared() {
  static CaptureQueue queue;
  return queue;
}

CaptureQueue::CaptureQueue() = default;

CaptureQueue::~CaptureQueue() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CaptureQueue::InstallFrameHook() {
  // The host's hooks are cleared between tests; the reset tells us to add ours again.
  if (g_hookInstalled) return;
  g_hookInstalled = true;
  host::Host::AddStaticReset(&ForgetHook);
  host::Host::Instance().AddFrameHook(host::FramePhase::Input, [this] { Deliver(); });
}

void CaptureQueue::Submit(Job job, Done done) {
  InstallFrameHook();
  {
    std::lock_guard lock(mutex_);
    queued_.push_back({std::move(job), std::move(done), {}});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

std::size_t CaptureQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queued_.size() + running_ + finished_.size();
}

void CaptureQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, and everything is done
    Entry entry = std::move(queued_.front());
    queued_.pop_front();
    ++running_;
    lock.unlock();
    try {
      entry.result = entry.job();
    } catch (const std::exception& e) {
      entry.result = {false, {std::string("Capture job failed: ") + e.what()}};
    }
    entry.job = nullptr;  // what it held (the pixels) goes now, off the main thread
    lock.lock();
    --running_;
    finished_.push_back(std::move(entry));
    idle_.notify_all();
  }
}

void CaptureQueue::Deliver() {
  // Runs every frame: an empty deque is not free to make, so look first.
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
  }
  std::deque<Entry> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(finished_);
  }
  // Callbacks may submit new jobs; those are delivered on a later call.
  for (Entry& e : done) {
    for (const std::string& line : e.result.log) host::Log(line);
    if (e.done) e.done(e.result);
  }
}

bool CaptureQueue::WaitIdle(std::chrono::milliseconds timeout) {
  bool idle;
  {
    std::unique_lock lock(mutex_);
    idle = idle_.wait_for(lock, timeout, [this] { return queued_.empty() && running_ == 0; });
  }
  Deliver();
  return idle && Pending() == 0;
}

std::vector<std::uint32_t> CaptureQueue::TakeBuffer(std::size_t pixels) {
  std::vector<std::uint32_t> buffer;
  {
    std::lock_guard lock(mutex_);
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
      if (it->capacity() >= pixels) {
        buffer = std::move(*it);
        spare_.erase(it);
        break;
      }
    }
  }
  buffer.resize(pixels);
  return buffer;
}

void CaptureQueue::ReturnBuffer(std::vector<std::uint32_t> buffer) {
  if (buffer.capacity() == 0) return;
  std::lock_guard lock(mutex_);
  if (spare_.size() < kMaxSpare) spare_.push_back(std::move(buffer));
}

}  // namespace capture
