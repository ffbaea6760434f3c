#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/camera/camera_source.h"

namespace camera {

// Real cameras first, another source when there are none: lists the primary source's cameras
// while it has any that have not failed, else the fallback's. A listed primary camera that
// cannot be started (busy, no usable format) logs why, is passed over in the list until it
// disappears from the primary's own list (unplugged), and the texture that asked for it is
// served by the first camera left: the next primary one, else the fallback's first.
class FallbackSource : public CameraSource {
 public:
  FallbackSource(std::unique_ptr<CameraSource> primary, std::unique_ptr<CameraSource> fallback);

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<FrameProducer> Open(std::string_view deviceName) override;

  // Marks a primary camera as failed (the producer calls this from Start).
  void Failed(const std::string& name);
  // The source the next camera of the list comes from, for a failed start: opens it.
  std::unique_ptr<FrameProducer> OpenNext(const std::string& failedName);

 private:
  std::unique_ptr<CameraSource> primary_, fallback_;
  std::set<std::string> failed_;
  std::shared_ptr<FallbackSource*> self_ = std::make_shared<FallbackSource*>(this);
};

}  // namespace camera
