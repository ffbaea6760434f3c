#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/camera/camera_device.h"
#include "platform/camera/frame_producer.h"

namespace camera {

// Where the host's cameras come from: real webcams, the built-in synthetic camera, a still
// image, or a script for tests. The camera component never knows which one it has.
class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // The cameras available now (main thread; called once per frame while nothing is found, so
  // it must be cheap).
  virtual std::vector<CameraDevice> Devices() = 0;
  // A producer for the named camera, not yet started; null when no such camera is listed.
  virtual std::unique_ptr<FrameProducer> Open(std::string_view deviceName) = 0;
};

}  // namespace camera
