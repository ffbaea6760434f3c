#include "platform/camera/capture_texture.h"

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
  Frame* frame = slot_.TakeLatest();
  if (!frame || !playing_) return;
  // The picture changes hands by swapping buffers: the slot's buffer gets the old picture's
  // storage back, so nothing is copied or allocated on the main thread.
  const bool hasLuma = frame->luma.size() == frame->pixels.size();
  if (!SwapPixels(frame->pixels, frame->width, frame->height)) return;
  if (hasLuma) luma_.swap(frame->luma);
  else luma_.clear();
  opaque_ = frame->opaque;
  opaqueVersion_ = Version();
  ++framesShown_;
}

}  // namespace camera
