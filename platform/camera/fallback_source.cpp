#include "platform/camera/fallback_source.h"

#include <algorithm>

#include "platform/host/log.h"

namespace camera {
namespace {

// Tries the camera it was made for; when that cannot start, the next camera the source lists.
// Start, Stop and the angle questions run on the main thread, so the source can be asked.
class FallbackProducer : public FrameProducer {
 public:
  FallbackProducer(std::weak_ptr<FallbackSource*> source, std::string name, std::unique_ptr<FrameProducer> first)
      : source_(std::move(source)), name_(std::move(name)), active_(std::move(first)) {}

  bool Start(LatestFrameSlot& slot) override {
    // Every camera is tried at most once; the list is finite, so this ends.
    std::set<std::string> tried;
    while (active_) {
      const bool started = active_->Start(slot);
      active_->DrainLog();
      if (started) return true;
      active_.reset();
      tried.insert(name_);
      auto source = source_.lock();
      if (!source) return false;
      (*source)->Failed(name_);
      std::vector<CameraDevice> devices = (*source)->Devices();
      auto next = std::find_if(devices.begin(), devices.end(),
                               [&](const CameraDevice& d) { return !tried.count(d.name); });
      if (next == devices.end()) {
        host::Log("camera: no other camera to use instead of " + name_);
        return false;
      }
      host::Log("camera: using " + next->name + " instead of " + name_);
      name_ = next->name;
      active_ = (*source)->OpenNext(name_);
    }
    return false;
  }
  void Pause(bool paused) override {
    if (active_) active_->Pause(paused);
  }
  void Stop() override {
    if (active_) active_->Stop();
  }
  void Pump() override {
    if (active_) active_->Pump();
  }
  void DrainLog() override {
    if (active_) active_->DrainLog();
  }
  int RotationAngle() const override { return active_ ? active_->RotationAngle() : 0; }
  bool VerticallyMirrored() const override { return active_ && active_->VerticallyMirrored(); }

 private:
  std::weak_ptr<FallbackSource*> source_;
  std::string name_;
  std::unique_ptr<FrameProducer> active_;
};

}  // namespace

FallbackSource::FallbackSource(std::unique_ptr<CameraSource> primary, std::unique_ptr<CameraSource> fallback)
    : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

std::vector<CameraDevice> FallbackSource::Devices() {
  std::vector<CameraDevice> devices = primary_ ? primary_->Devices() : std::vector<CameraDevice>{};
  // A failed camera that left the primary's list (unplugged) is given another chance when back.
  std::erase_if(failed_, [&](const std::string& name) {
    return std::none_of(devices.begin(), devices.end(), [&](const CameraDevice& d) { return d.name == name; });
  });
  std::erase_if(devices, [&](const CameraDevice& d) { return failed_.count(d.name) > 0; });
  if (devices.empty() && fallback_) devices = fallback_->Devices();
  return devices;
}

std::unique_ptr<FrameProducer> FallbackSource::OpenNext(const std::string& name) {
  if (primary_)
    if (auto p = primary_->Open(name)) return p;
  return fallback_ ? fallback_->Open(name) : nullptr;
}

std::unique_ptr<FrameProducer> FallbackSource::Open(std::string_view deviceName) {
  const std::string name(deviceName);
  std::unique_ptr<FrameProducer> first = OpenNext(name);
  if (!first) return nullptr;
  return std::make_unique<FallbackProducer>(self_, name, std::move(first));
}

void FallbackSource::Failed(const std::string& name) { failed_.insert(name); }

}  // namespace camera
