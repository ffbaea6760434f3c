#pragma once
#include <memory>
#include <vector>

#include "platform/camera/camera_device.h"
#include "platform/camera/camera_source.h"

namespace camera {

class CaptureTexture;

// The host's cameras: the one installed source, and the once-per-frame step that brings the
// newest picture of every playing capture texture onto the main thread (at the start of each
// host frame, before any behaviour runs). Main thread. Until a source is installed the host has
// no cameras. Tests get a fresh state with every host reset.
class CameraSystem {
 public:
  // Replaces the source; textures already made keep the producers they have.
  static void Install(std::unique_ptr<CameraSource> source);
  static CameraSource* Source();
  // The installed source's cameras (empty without a source).
  static std::vector<CameraDevice> Devices();

  // Capture textures register themselves when made; the frame step holds them weakly.
  static void Register(const std::shared_ptr<CaptureTexture>& texture);
  // The frame step itself, for code that drives textures without a host frame (benchmarks).
  static void PumpAll();
};

}  // namespace camera
