#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/camera/builtin_scene.h"
#include "platform/camera/camera_source.h"

namespace camera {

// The built-in camera: one back-facing device whose picture is the synthetic BuiltinScene,
// delivered in real time on a thread of its own like a webcam, 1280 x 720 landscape with a
// rotation angle of 90 like a phone's back camera. `lookSeed` picks its look (BuiltinLook).
class BuiltinSource : public CameraSource {
 public:
  explicit BuiltinSource(std::uint32_t lookSeed = 0) : lookSeed_(lookSeed) {}
  static constexpr const char* kDeviceName = "Built-in camera";
  static constexpr int kFramesPerSecond = 30;

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<FrameProducer> Open(std::string_view deviceName) override;

 private:
  std::uint32_t lookSeed_;
};

class BuiltinProducer : public FrameProducer {
 public:
  explicit BuiltinProducer(int framesPerSecond = BuiltinSource::kFramesPerSecond, std::uint32_t lookSeed = 0);
  ~BuiltinProducer() override;

  bool Start(LatestFrameSlot& slot) override;
  void Pause(bool paused) override;
  void Stop() override;
  int RotationAngle() const override { return BuiltinScene::kRotation; }

 private:
  void Loop(LatestFrameSlot* slot);

  int framesPerSecond_;
  std::uint32_t lookSeed_;
  std::shared_ptr<const BuiltinScene> scene_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool paused_ = false;    // under mutex_
  bool stopping_ = false;  // under mutex_
};

}  // namespace camera
