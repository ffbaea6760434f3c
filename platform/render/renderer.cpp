/*
 * Turns recorded draw lists into finished pixels, once per host frame. Install hooks RenderFrame
 * into the host's render phase; each frame refits the framebuffer to the screen, lets the drawer
 * record both layers, compiles the active effects and then replays the layers strip by strip. The
 * shared `current` pointer names the renderer installed last.
 */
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

void Renderer::RenderFrame() {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  if (screen.width != framebuffer_.Width() || screen.height != framebuffer_.Height())
    framebuffer_.Resize(screen.width, screen.height);
  const Camera* camera = Camera::Main();
  host::Color32 background = camera ? host::ToColor32(camera->backgroundColor) : host::Color32{0, 0, 0, 255};
  background.a = 255;
  cameraLayer_.Clear();
  overlayLayer_.Clear();
  if (drawer_) drawer_->Record(cameraLayer_, overlayLayer_, camera);
  chain_.Compile(camera ? camera->ActiveEffects() : std::vector<const ImageEffect*>{});

  Painter painter(framebuffer_, &textures_);
  const int width = framebuffer_.Width(), height = framebuffer_.Height();
  // The grey camera picture alone under a table-only chain: the table is applied as the picture
  // is resampled, in one pass over the strip.
  const bool grey = greyFastPath_ && chain_.IsTableOnly() && cameraLayer_.Size() == 1;
  greyStrips_ = 0;
  // At 1080 rows and 64 per strip this makes 17 strips, the last one 56 rows high.
  for (int y = 0; y < height; y += stripRows_) {
    const int rows = std::min(stripRows_, height - y);
    std::uint32_t* strip = framebuffer_.Pixels() + static_cast<std::size_t>(y) * width;
    const std::size_t count = static_cast<std::size_t>(rows) * width;
    painter.SetClip({0, y, width, rows});
    const bool covered = cameraLayer_.FirstDrawCovers(painter.Clip(), width, height, textures_);
    // When the table replay returns false, the general branch draws the strip; it can skip the
    // background fill there because the first draw covers the strip.
    if (grey && covered && cameraLayer_.ReplayThroughTable(painter, chain_.Table().data())) {
      ++greyStrips_;
    } else {
      if (!covered) std::fill(strip, strip + count, Pack(background));
      cameraLayer_.Replay(painter);
      chain_.Apply(strip, count);
    }
    overlayLayer_.Replay(painter);
    if (stripDrawn_) stripDrawn_(y, rows);
  }
  // Drawn: the layers may let go of their textures, and views of textures now gone can go.
  cameraLayer_.Clear();
  overlayLayer_.Clear();
  textures_.Prune();
  ++frames_;
}

}  // namespace render
