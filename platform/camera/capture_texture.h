#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/camera/frame_producer.h"
#include "platform/camera/latest_frame_slot.h"
#include "platform/ui/texture.h"

namespace camera {

// A texture showing a camera's live picture: the UI and the renderer show it like any other.
// It is made for a device name and opens the device only when played. Until its first real
// picture arrives it is a 16 x 16 placeholder. Pause keeps the last picture on show; Stop also
// releases the device (the picture stays). Main thread; the pictures themselves are made on the
// camera's thread and taken over at the start of each host frame.
class CaptureTexture : public ui::Texture {
 public:
  static constexpr int kPlaceholderSize = 16;

  // Made through the installed source (camera::CameraSystem); the texture registers itself for
  // the frame step.
  static std::shared_ptr<CaptureTexture> Make(const std::string& deviceName);

  explicit CaptureTexture(std::string deviceName);
  ~CaptureTexture() override;
  CaptureTexture(const CaptureTexture&) = delete;
  CaptureTexture& operator=(const CaptureTexture&) = delete;

  void Play();
  void Pause();
  void Stop();
  bool IsPlaying() const { return playing_; }

  const std::string& DeviceName() const { return deviceName_; }
  // Degrees clockwise the picture must be turned to be upright.
  int VideoRotationAngle() const { return producer_ ? producer_->RotationAngle() : 0; }
  bool VideoVerticallyMirrored() const { return producer_ ? producer_->VerticallyMirrored() : false; }
  // Whether a device is held open (a paused texture holds it; a stopped one does not).
  bool HoldsDevice() const { return producer_ != nullptr; }
  // Pictures taken over so far.
  std::uint64_t FramesShown() const { return framesShown_; }
  // The shown picture's luminance (full-range BT.601, Width() x Height(), rows packed, top row
  // first); empty until the first real picture. Changes with Version().
  std::span<const std::uint8_t> Luminance() const { return luma_; }
  std::span<const std::uint8_t> LuminancePlane() const override {
    return luma_.size() == static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) ? luma_
                                                                                                   : std::span<const std::uint8_t>{};
  }

  bool KnownOpaque() const override { return opaque_ && opaqueVersion_ == Version(); }
  // Once per host frame (camera::CameraSystem): takes the newest picture into the texture.
  void FrameStep();

 private:
  std::string deviceName_;
  bool playing_ = false;
  bool paused_ = false;
  std::uint64_t framesShown_ = 0;
  std::vector<std::uint8_t> luma_;
  bool opaque_ = false;  // the producer made the shown picture opaque (while still version opaqueVersion_)
  std::uint64_t opaqueVersion_ = 0;
  LatestFrameSlot slot_;                     // outlives the producer that writes it
  std::unique_ptr<FrameProducer> producer_;  // while the device is open
};

}  // namespace camera
