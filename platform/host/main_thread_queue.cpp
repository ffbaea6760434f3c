#include "platform/host/main_thread_queue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/log.h"

namespace host {
namespace {

struct Item {
  std::uint64_t epoch;
  std::function<void()> work;
};

struct State {
  std::mutex mutex;
  std::vector<Item> items;
  std::atomic<std::uint64_t> epoch{1};
  bool installed = false;  // main thread only
  std::thread::id mainThread;
};

// Never destroyed: threads of the backends may still post while the process exits.
State& Queue() {
  static State* state = new State();
  return *state;
}

void Reset() {
  State& s = Queue();
  std::vector<Item> dropped;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    dropped.swap(s.items);
    s.epoch.fetch_add(1);
  }
  s.installed = false;  // the host's hooks are gone with it
}

}  // namespace

void MainThreadQueue::Install() {
  State& s = Queue();
  if (s.installed) return;
  Host::AddStaticReset(&Reset);
  s.installed = true;
  s.mainThread = std::this_thread::get_id();
  Host::Instance().AddFrameHook(FramePhase::Input, &MainThreadQueue::Drain);
}

std::uint64_t MainThreadQueue::Epoch() { return Queue().epoch.load(); }

void MainThreadQueue::Post(std::function<void()> work) { Post(Epoch(), std::move(work)); }

void MainThreadQueue::Post(std::uint64_t epoch, std::function<void()> work) {
  State& s = Queue();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (epoch != s.epoch.load()) return;
  s.items.push_back({epoch, std::move(work)});
}

std::size_t MainThreadQueue::Pending() {
  State& s = Queue();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.items.size();
}

std::thread::id MainThreadQueue::MainThread() { return Queue().mainThread; }

void MainThreadQueue::Drain() {
  State& s = Queue();
  std::vector<Item> batch;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    batch.swap(s.items);
  }
  // Work may post more (it waits for the next frame) or reset the host (the rest of this batch
  // then belongs to an old epoch and is skipped).
  for (Item& item : batch) {
    if (item.epoch != s.epoch.load()) continue;
    try {
      item.work();
    } catch (const std::exception& e) {
      Log(std::string("Exception in main-thread work: ") + e.what());
    } catch (...) {
      Log("Exception in main-thread work");
    }
  }
}

}  // namespace host
