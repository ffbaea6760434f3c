#include "platform/camera/camera_system.h"

#include "platform/camera/capture_texture.h"
#include "platform/host/host.h"

namespace camera {
namespace {

struct State {
  std::unique_ptr<CameraSource> source;
  std::vector<std::weak_ptr<CaptureTexture>> textures;
  bool hooked = false;
};

State& Global() {
  static State state;
  return state;
}

void Reset() {
  State& s = Global();
  s.source.reset();
  s.textures.clear();
  s.hooked = false;  // the host that held the hook is gone
}

void EnsureHook() {
  State& s = Global();
  if (s.hooked) return;
  host::Host::AddStaticReset(&Reset);
  host::Host::Instance().AddFrameHook(host::FramePhase::Input, [] { CameraSystem::PumpAll(); });
  s.hooked = true;
}

}  // namespace

void CameraSystem::Install(std::unique_ptr<CameraSource> source) {
  EnsureHook();
  Global().source = std::move(source);
}

CameraSource* CameraSystem::Source() { return Global().source.get(); }

std::vector<CameraDevice> CameraSystem::Devices() {
  CameraSource* s = Source();
  return s ? s->Devices() : std::vector<CameraDevice>{};
}

void CameraSystem::Register(const std::shared_ptr<CaptureTexture>& texture) {
  EnsureHook();
  Global().textures.push_back(texture);
}

void CameraSystem::PumpAll() {
  auto& list = Global().textures;
  // A texture's step never makes or drops textures, so the walk is plain; textures that died
  // since the last frame are swept out after it.
  bool expired = false;
  for (const auto& weak : list) {
    if (const auto texture = weak.lock()) texture->FrameStep();
    else expired = true;
  }
  if (expired) std::erase_if(list, [](const auto& w) { return w.expired(); });
}

}  // namespace camera
