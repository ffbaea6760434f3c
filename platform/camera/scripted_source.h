#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/camera_source.h"
#include "platform/host/math_types.h"

namespace camera {

// A camera source run by a script, for tests and automation: which cameras are listed from
// which host frame on, how many frames each gives only the placeholder, its rotation angle and
// mirroring (changeable while it plays), and what its pictures hold. Pictures are made on the
// main thread in the frame step, one per host frame, so runs are exactly repeatable. Keeps
// count of what was opened and what is still held open.
class ScriptedSource : public CameraSource {
 public:
  struct Camera {
    std::string name;
    CameraDevice::Facing facing = CameraDevice::Facing::Unknown;
    int width = 1280, height = 720;
    int placeholderFrames = 0;  // frame steps that deliver nothing after Play
    int rotation = 0;
    bool mirrored = false;
    host::Color32 colour{128, 128, 128, 255};
    bool refuses = false;  // Start fails, as a busy device does
    // Fills a picture; the default paints it `colour`.
    std::function<void(Frame&, std::uint64_t sequence)> content;
  };

  // From host frame `fromFrame` on (host::Host::FrameCount()), these cameras are listed; the
  // latest entry at or before the current frame holds. Before the first entry none are.
  void ListFrom(int fromFrame, std::vector<Camera> cameras);
  // Changes a camera of the current list and its playing producers at once.
  void SetRotation(const std::string& name, int degrees);
  void SetMirrored(const std::string& name, bool mirrored);

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<FrameProducer> Open(std::string_view deviceName) override;

  // How often a producer was started for `name`, and how many hold a device now.
  int Starts(const std::string& name) const;
  int Held(const std::string& name) const;
  int HeldTotal() const;

  struct Live {
    int rotation = 0;
    bool mirrored = false;
  };

 private:
  struct Counts {
    int starts = 0, held = 0;
  };
  const std::vector<Camera>* Current() const;

  std::vector<std::pair<int, std::vector<Camera>>> script_;
  std::map<std::string, std::shared_ptr<Live>> live_;
  std::shared_ptr<std::map<std::string, Counts>> counts_ = std::make_shared<std::map<std::string, Counts>>();
};

}  // namespace camera
