#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>

#include "platform/camera/camera_source.h"
#include "platform/camera/log_queue.h"
#include "platform/camera/v4l2_capture.h"
#include "platform/camera/v4l2_io.h"

namespace camera {

// Streams one webcam on a capture thread of its own. Opening (format choice, buffers,
// streaming) happens in Start, on the caller's thread; frames are converted on the capture
// thread into the slot's back buffer. The thread waits in poll, so an idle or paused device
// costs nothing; when the device is unplugged the last picture stays, one line is logged and
// the thread ends.
class V4l2Producer : public FrameProducer {
 public:
  V4l2Producer(std::shared_ptr<V4l2Io> io, std::string path, std::string name);
  ~V4l2Producer() override;

  bool Start(LatestFrameSlot& slot) override;
  void Pause(bool paused) override { paused_.store(paused, std::memory_order_relaxed); }
  void Stop() override;
  // While playing: once the device is lost, looks for it about once a second (every
  // kRetryFrames frames) and streams again when it is back.
  void Pump() override;
  void DrainLog() override { log_.Drain(); }

  // Whether the capture thread still delivers (false once the device is gone).
  bool Streaming() const { return streaming_.load(std::memory_order_acquire); }
  const V4l2Capture::Format& Chosen() const { return capture_.Chosen(); }

 private:
  void Loop();
  // Damaged frames: the first is logged, then at most one line of how many followed per
  // kDamagedQuiet.
  void LogDamaged(std::string line);
  bool Resume();

  static constexpr int kRetryFrames = 60;
  static constexpr std::chrono::seconds kDamagedQuiet{10};

  std::shared_ptr<V4l2Io> io_;
  std::string path_, name_;
  V4l2Capture capture_;
  PixelConverter converter_;
  LogQueue log_;
  LatestFrameSlot* slot_ = nullptr;
  std::thread thread_;
  int waker_ = -1;
  std::atomic<bool> paused_{false};
  std::atomic<bool> streaming_{false};
  std::atomic<bool> lost_{false};  // the thread ended because the device went away or failed
  int framesSinceCheck_ = 0;
  std::uint64_t sequence_ = 0;
  // Capture thread only.
  std::chrono::steady_clock::time_point damagedSince_{};
  bool damagedSaid_ = false;
  int damagedUnsaid_ = 0;
};

// The webcams of a Linux desktop: every /dev/video* node that captures video (metadata and
// output nodes are left out), named "<card> (<path>)". With `onlyPath` just that node.
// A node is asked what it is once; it is asked again only when it was replaced, so listing
// every frame costs a directory read.
class V4l2Source : public CameraSource {
 public:
  explicit V4l2Source(std::shared_ptr<V4l2Io> io, std::string onlyPath = "");

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<FrameProducer> Open(std::string_view deviceName) override;
  // The node a listed name stands for, or empty.
  std::string PathOf(std::string_view deviceName);

 private:
  struct Known {
    std::uint64_t identity = 0;
    V4l2Capture::Identity what;
  };
  std::shared_ptr<V4l2Io> io_;
  std::string onlyPath_;
  std::map<std::string, Known> known_;  // by path
  std::set<std::pair<std::string, std::uint64_t>> told_;  // nodes (path, identity) whose refusal was logged
  std::vector<std::pair<std::string, std::string>> listed_;  // name, path of the last list
};

}  // namespace camera
