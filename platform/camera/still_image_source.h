#pragma once
#include <memory>
#include <string>

#include "platform/camera/camera_source.h"
#include "platform/camera/frame.h"

namespace camera {

// One camera that shows a still picture (JPEG or PNG, decoded once when the source is made):
// screenshots of a chosen subject and tests. A file that cannot be read leaves the source
// without cameras, with one log line.
class StillImageSource : public CameraSource {
 public:
  explicit StillImageSource(const std::string& path);

  bool Loaded() const { return picture_ != nullptr; }
  const std::string& DeviceName() const { return name_; }

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<FrameProducer> Open(std::string_view deviceName) override;

 private:
  std::string name_;
  std::shared_ptr<const Frame> picture_;
};

}  // namespace camera
