#include "platform/render/renderer.h"

#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"
#include "platform/render/ui_text_layout.h"

#include <algorithm>

namespace render {
namespace {
Renderer* current = nullptr;
}

Renderer::Renderer(std::unique_ptr<SceneDrawer> drawer)
    : framebuffer_(host::Host::Instance().Screen().width, host::Host::Instance().Screen().height),
      drawer_(std::move(drawer)) {}

// The hook's lambda captures `this`, so it must leave the host before the object dies. Another
// renderer may have been installed since, hence the check before clearing `current`.
Renderer::~Renderer() {
  if (hookId_) host::Host::Instance().RemoveFrameHook(hookId_);
  if (current == this) current = nullptr;
}

void Renderer::Install() {
  InstallTextLayout();
  // Zero means no hook; a repeated Install replaces the old hook instead of rendering twice per
  // frame.
  if (hookId_) host::Host::Instance().RemoveFrameHook(hookId_);
  hookId_ = host::Host::Instance().AddFrameHook(host::FramePhase::Render, [this] { RenderFrame(); });
  current = this;
}

Renderer* Renderer::Current() { return current; }

namespace {

// Inputs the effects before the chain's table are tried on to tell whether they changed: a grid
// through the colour cube and every grey level. Effects are smooth in their parameters, so a
// change shows here. (From the table on, the table itself is compared.)
const std::vector<Rgb>& Probes() {
  static const std::vector<Rgb> probes = [] {
    std::vector<Rgb> p;
    constexpr int kSteps = 6;
    for (int r = 0; r < kSteps; ++r)
      for (int g = 0; g < kSteps; ++g)
        for (int b = 0; b < kSteps; ++b)
          p.push_back({r / (kSteps - 1.0f), g / (kSteps - 1.0f), b / (kSteps - 1.0f)});
    for (int i = 0; i < 256; ++i) p.push_back({i / 255.0f, i / 255.0f, i / 255.0f});
    return p;
  }();
  return probes;
}

}  // namespace

void Renderer::KeyFrame(FrameKey& key, std::span<const ImageEffect* const> effects, std::uint32_t background,
                        bool grey) const {
  key.background = background;
  key.grey = grey;
  key.greyFastPath = greyFastPath_;
  key.screenVersion = host::Host::Instance().ScreenVersion();
  key.stripRows = stripRows_;
  key.effects.assign(effects.begin(), effects.end());
  key.probes.clear();
  // The effects the table does not stand for: those before the first that needs luminance only.
  std::size_t split = 0;
  while (split < effects.size() && !effects[split]->DependsOnlyOnLuminance()) ++split;
  if (split > 0)
    for (const Rgb& c : Probes()) {
      const Rgb out = ApplySequentially(effects.first(split), c);
      key.probes.insert(key.probes.end(), {out.r, out.g, out.b});
    }
  key.table = chain_.Table();
}

void Renderer::RenderFrame() {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  if (screen.width != framebuffer_.Width() || screen.height != framebuffer_.Height()) {
    framebuffer_.Resize(screen.width, screen.height);
    invalid_ = true;
  }
  const Camera* camera = Camera::Main();
  host::Color32 background = camera ? host::ToColor32(camera->backgroundColor) : host::Color32{0, 0, 0, 255};
  background.a = 255;
  cameraLayer_.Clear();
  overlayLayer_.Clear();
  if (drawer_) drawer_->Record(cameraLayer_, overlayLayer_, camera);
  const std::span<const ImageEffect* const> effects =
      camera ? camera->ActiveEffects() : std::span<const ImageEffect* const>{};
  chain_.Compile(effects);

  const int width = framebuffer_.Width(), height = framebuffer_.Height();
  // The grey camera picture alone under a table-only chain: the table is applied as the picture
  // is resampled, in one pass over the strip.
  const bool grey = greyFastPath_ && chain_.IsTableOnly() && cameraLayer_.Size() == 1;

  // What to draw: the strips under every change since the frame before.
  damage_.Begin(height, stripRows_);
  KeyFrame(key_, effects, Pack(background), grey);
  cameraLayer_.Keys(width, height, cameraKeys_);
  overlayLayer_.Keys(width, height, overlayKeys_);
  if (invalid_ || !damageTracking_ || !key_.SameLook(lastKey_)) {
    damage_.All();
  } else {
    damage_.Compare(lastCameraKeys_, cameraKeys_);
    damage_.Compare(lastOverlayKeys_, overlayKeys_);
  }
  invalid_ = false;
  std::swap(key_, lastKey_);
  std::swap(cameraKeys_, lastCameraKeys_);
  std::swap(overlayKeys_, lastOverlayKeys_);
  damage_.Runs(damagedRows_);

  Painter painter(framebuffer_, &textures_);
  const bool whole = damage_.Whole();
  greyStrips_ = 0;
  for (int i = 0; i < damage_.Strips(); ++i) {
    if (!damage_.Strip(i)) continue;
    const int y = i * stripRows_;
    const int rows = std::min(stripRows_, height - y);
    std::uint32_t* strip = framebuffer_.Pixels() + static_cast<std::size_t>(y) * width;
    const std::size_t count = static_cast<std::size_t>(rows) * width;
    painter.SetClip({0, y, width, rows});
    const bool covered = cameraLayer_.FirstDrawCovers(painter.Clip(), width, height, textures_);
    if (grey && covered && cameraLayer_.ReplayThroughTable(painter, chain_.Table().data())) {
      ++greyStrips_;
    } else {
      if (!covered) std::fill(strip, strip + count, Pack(background));
      cameraLayer_.Replay(painter);
      chain_.Apply(strip, count);
    }
    overlayLayer_.Replay(painter);
    if (whole && stripDrawn_) stripDrawn_(y, rows);
  }
  if (!damage_.None()) ++framesDrawn_;
  stripsDrawn_ += static_cast<std::uint64_t>(damage_.DamagedStrips());
  // Drawn: the layers may let go of their textures, and views of textures now gone can go.
  cameraLayer_.Clear();
  overlayLayer_.Clear();
  textures_.Prune();
  ++frames_;
}

}  // namespace render
