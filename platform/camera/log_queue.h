#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/log.h"

namespace camera {

// Log lines written on a camera thread and handed to the host's log on the main thread (the
// log is main-thread only). The main thread never waits: when the camera thread holds the
// lock, the lines wait for the next frame.
class LogQueue {
 public:
  void Push(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
  }
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || lines_.empty()) return;
    taken_.swap(lines_);
    lock.unlock();
    for (const std::string& line : taken_) host::Log(line);
    taken_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> taken_;  // main thread's
};

}  // namespace camera
