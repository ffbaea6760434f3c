/*
 * Offers one image file as a camera. The constructor loads the file and works out its luminance
 * once; Devices and Open then depend on whether that left a picture. Each producer shares the
 * read-only frame and copies it into the slot at Start, so it can outlive the source.
 */
#include "platform/camera/still_image_source.h"

#include <algorithm>
#include <filesystem>

#include "platform/host/log.h"
#include "platform/render/image_file.h"

namespace camera {
namespace {

// Publishes the picture once: a still camera has nothing new to say afterwards.
class StillProducer : public FrameProducer {
 public:
  explicit StillProducer(std::shared_ptr<const Frame> picture) : picture_(std::move(picture)) {}
  bool Start(LatestFrameSlot& slot) override {
    Frame& back = slot.Back();
    back.Size(picture_->width, picture_->height);
    // std::copy does not grow its target, so Size has to come first.
    std::copy(picture_->pixels.begin(), picture_->pixels.end(), back.pixels.begin());
    std::copy(picture_->luma.begin(), picture_->luma.end(), back.luma.begin());
    back.sequence = 1;
    slot.Publish();
    return true;
  }
  void Pause(bool) override {}
  void Stop() override {}

 private:
  std::shared_ptr<const Frame> picture_;
};

}  // namespace

StillImageSource::StillImageSource(const std::string& path)
    : name_("Still image (" + std::filesystem::path(path).filename().string() + ")") {
  std::string error;
  std::optional<ui::Texture> texture = render::LoadImageFile(path, &error);
  // On failure picture_ stays null, so Devices lists nothing and Open returns null.
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
    host::Log("camera: cannot use the picture " + path + ": " + (error.empty() ? "empty picture" : error));
    return;
  }
  auto frame = std::make_shared<Frame>();
  frame->Size(texture->Width(), texture->Height());
  std::copy(texture->Pixels().begin(), texture->Pixels().end(), frame->pixels.begin());
  FillLuminance(*frame);
  // Set last, so a non-null picture_ has its pixels and luminance filled in.
  picture_ = std::move(frame);
}

std::vector<CameraDevice> StillImageSource::Devices() {
  if (!picture_) return {};
  return {{name_, CameraDevice::Facing::Unknown}};
}

std::unique_ptr<FrameProducer> StillImageSource::Open(std::string_view deviceName) {
  // The name must match the listed one in full, such as "Still image (cat.png)" for a path ending
  // in cat.png.
  if (!picture_ || deviceName != name_) return nullptr;
  return std::make_unique<StillProducer>(picture_);
}

}  // namespace camera
