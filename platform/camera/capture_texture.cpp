#include "platform/camera/capture_texture.h"

#include <cstring>

#include "platform/camera/camera_system.h"
#include "platform/host/log.h"

namespace camera {

std::shared_ptr<CaptureTexture> CaptureTexture::Make(const std::string& deviceName) {
  auto texture = std::make_shared<CaptureTexture>(deviceName);
  CameraSystem::Register(texture);
  return texture;
}

CaptureTexture::CaptureTexture(std::string deviceName)
    : ui::Texture(kPlaceholderSize, kPlaceholderSize, {0, 0, 0, 255}), deviceName_(std::move(deviceName)) {}

CaptureTexture::~CaptureTexture() { Stop(); }

void CaptureTexture::Play() {
  if (playing_) return;
  if (producer_) {  // paused: the device is still open
    producer_->Pause(false);
    paused_ = false;
    playing_ = true;
    return;
  }
  CameraSource* source = CameraSystem::Source();
  std::unique_ptr<FrameProducer> producer = source ? source->Open(deviceName_) : nullptr;
  if (!producer) {
    host::Log("camera: no camera named \"" + deviceName_ + "\"");
    return;
  }
  slot_.Discard();
  const bool started = producer->Start(slot_);
  producer->DrainLog();
  if (!started) return;  // the producer said why
  producer_ = std::move(producer);
  playing_ = true;
  paused_ = false;
}

void CaptureTexture::Pause() {
  if (!playing_) return;
  producer_->Pause(true);
  paused_ = true;
  playing_ = false;
}

void CaptureTexture::Stop() {
  playing_ = false;
  paused_ = false;
  if (!producer_) return;
  producer_->Stop();
  producer_->DrainLog();
  producer_.reset();
  slot_.Discard();
}

void CaptureTexture::FrameStep() {
  if (!producer_) return;
  if (playing_) producer_->Pump();
  producer_->DrainLog();
  // A paused texture keeps showing what it had; a picture that raced the pause is let go.
  const Frame* frame = slot_.TakeLatest();
  if (!frame || !playing_ || frame->width <= 0 || frame->height <= 0) return;
  if (frame->width != Width() || frame->height != Height()) Resize(frame->width, frame->height);
  std::memcpy(static_cast<void*>(Pixels().data()), frame->pixels.data(), Pixels().size_bytes());
  MarkChanged();
  ++framesShown_;
}

}  // namespace camera
