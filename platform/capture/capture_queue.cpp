#include "platform/capture/capture_queue.h"

#include <exception>

#include "platform/host/callback_guard.h"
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
  // Never destroyed: see the header.
  static CaptureQueue* queue = [] {
    auto* q = new CaptureQueue;
    q->deliverEachFrame_ = true;
    return q;
  }();
  return *queue;
}

CaptureQueue::~CaptureQueue() {
  if (!thread_.joinable()) return;
  bool exited;
  {
    std::unique_lock lock(state_->mutex);
    state_->stop = true;
    state_->wake.notify_all();
    exited = state_->idle.wait_for(lock, quitWait_, [this] { return state_->exited; });
    if (!exited) state_->abandoned = true;
  }
  if (exited) {
    thread_.join();
  } else {
    thread_.detach();  // it holds the state it needs
  }
}

void CaptureQueue::InstallFrameHook() {
  // The host's hooks are cleared between tests; the reset tells us to add ours again.
  if (!deliverEachFrame_ || g_hookInstalled) return;
  g_hookInstalled = true;
  host::Host::AddStaticReset(&ForgetHook);
  host::Host::Instance().AddFrameHook(host::FramePhase::Input, [this] { Deliver(); });
}

void CaptureQueue::Submit(Job job, Done done) {
  InstallFrameHook();
  const std::uint64_t id = nextId_++;
  done_.emplace(id, std::move(done));
  {
    std::lock_guard lock(state_->mutex);
    state_->queued.push_back({id, std::move(job)});
  }
  state_->wake.notify_one();
  if (!thread_.joinable()) thread_ = std::thread([state = state_] { Run(state); });
}

void CaptureQueue::Run(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || !s.queued.empty(); });
    if (s.abandoned || s.queued.empty()) break;  // given up, or stopping with everything done
    Queued entry = std::move(s.queued.front());
    s.queued.pop_front();
    ++s.running;
    lock.unlock();
    JobResult result;
    try {
      result = entry.job();
    } catch (const std::exception& e) {
      result = {false, {std::string("Capture job failed: ") + e.what()}};
    } catch (...) {
      result = {false, {"Capture job failed: an exception that is not a std::exception"}};
    }
    entry.job = nullptr;  // what it held (the pixels) goes now, off the main thread
    lock.lock();
    --s.running;
    if (s.abandoned) break;  // nobody waits for the result any more
    s.finished.push_back({entry.id, std::move(result)});
    s.idle.notify_all();
  }
  s.exited = true;
  s.idle.notify_all();
}

void CaptureQueue::Deliver() {
  std::unique_lock lock(state_->mutex);
  // Runs every frame: an empty deque is not free to make, so look before making the batch.
  if (state_->finished.empty()) return;
  std::deque<Finished> batch;
  batch.swap(state_->finished);
  lock.unlock();
  // Re-entrancy: the batch is taken out first. A completion may submit (delivered on a later
  // call), deliver or wait (those see only newer results) or abandon (the rest of this batch is
  // then dropped); one that throws is logged and the others still run.
  for (Finished& f : batch) {
    auto node = done_.extract(f.id);
    if (node.empty()) continue;  // abandoned meanwhile
    for (const std::string& line : f.result.log) host::Log(line);
    if (Done& done = node.mapped())
      host::CallGuarded("CaptureQueue", "completion", [&] { done(f.result); });
  }
}

bool CaptureQueue::WaitIdle(std::chrono::milliseconds timeout) {
  bool idle;
  {
    std::unique_lock lock(state_->mutex);
    idle = state_->idle.wait_for(lock, timeout, [this] { return state_->queued.empty() && state_->running == 0; });
  }
  Deliver();
  return idle && Pending() == 0;
}

bool CaptureQueue::FinishForQuit() {
  if (Pending() == 0 || WaitIdle(quitWait_)) return true;
  const std::size_t n = Abandon();
  if (n > 0) {
    const auto ms = quitWait_.count();
    const std::string waited = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    host::Log("Quitting: " + std::to_string(n) + (n == 1 ? " capture job" : " capture jobs") + " still running after " +
              waited + " abandoned; " + (n == 1 ? "its picture is" : "their pictures are") + " not written");
  }
  return n == 0;
}

std::size_t CaptureQueue::Abandon() {
  Deliver();
  const std::size_t n = done_.size();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(state_->mutex);
      state_->abandoned = true;
      state_->stop = true;
    }
    state_->wake.notify_all();
    thread_.detach();
  }
  state_ = std::make_shared<State>();
  done_.clear();
  return n;
}

std::vector<std::uint32_t> CaptureQueue::TakeBuffer(std::size_t pixels) {
  std::vector<std::uint32_t> buffer;
  {
    std::lock_guard lock(poolMutex_);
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
  std::lock_guard lock(poolMutex_);
  if (spare_.size() < kMaxSpare) spare_.push_back(std::move(buffer));
}

}  // namespace capture
