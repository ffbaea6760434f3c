#include "platform/capture/screen_grab.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/capture/capture_queue.h"
#include "platform/host/host.h"
#include "platform/host/kept_service.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"
#include "platform/render/renderer.h"

namespace capture {
namespace {

// Owns the routines that wait for the end of the frame, so that they do not die with the
// scene (or the caller) that asked for them.
class EndOfFrameRunner : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(EndOfFrameRunner, host::Behaviour)

  static host::Routine Wait(std::function<void()> work) {
    // The routine holds its own `work`, taken by value; a reference would dangle once
    // RunAtEndOfFrame returns.
    co_await host::EndOfFrame{};
    work();
  }

  // A picture saved just before quitting is written out, unless the disk hangs: then the job is
  // abandoned after the queue's quit wait, and the program still ends.
  void OnApplicationQuit() override { CaptureQueue::Shared().FinishForQuit(); }
};

host::Ref<host::SceneObject> g_runnerObject;
host::Ref<EndOfFrameRunner> g_runner;
void ForgetRunner() {
  g_runnerObject = {};
  g_runner = {};
}
const host::StaticReset kResetRunner{&ForgetRunner};

EndOfFrameRunner& Runner() {
  if (EndOfFrameRunner* r = g_runner.Get()) return *r;
  return *host::MakeKeptService("Capture Service", g_runnerObject, g_runner);
}

}  // namespace

void ScreenPixels::Recycle() {
  CaptureQueue::Shared().ReturnBuffer(std::move(pixels));
  pixels = {};
  width = height = 0;
}

void RunAtEndOfFrame(std::function<void()> work) {
  Runner().StartRoutine(EndOfFrameRunner::Wait(std::move(work)));
}

std::optional<ScreenPixels> GrabScreen(ScreenArea area) {
  const render::Renderer* renderer = render::Renderer::Current();
  if (!renderer) return std::nullopt;
  const render::Framebuffer& fb = renderer->Target();
  render::PixelRect r{0, 0, fb.Width(), fb.Height()};
  if (!area.Empty()) {
    // Screen rows count up from the bottom; the framebuffer's from the top.
    const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.width, fb.Width());
    // With 1080 rows, y = 100 and height = 200 give top 780 and bottom 980. With y = -50 the
    // bottom is cut from 1130 to 1080, leaving 150 rows.
    const int top = std::max(fb.Height() - (area.y + area.height), 0);
    const int bottom = std::min(fb.Height() - area.y, fb.Height());
    r = {x0, top, x1 - x0, bottom - top};
  }
  // An area wholly off screen clips to a zero or negative size, and a negative one would turn huge
  // in the unsigned casts below.
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  ScreenPixels shot;
  shot.width = r.width;
  shot.height = r.height;
  shot.pixels = CaptureQueue::Shared().TakeBuffer(static_cast<std::size_t>(r.width) * r.height);
  const std::uint32_t* src = fb.Pixels();
  // Full-width rows lie back to back in the framebuffer, so one copy covers them even when the
  // height is clipped.
  if (r.width == fb.Width()) {
    std::memcpy(shot.pixels.data(), src + static_cast<std::size_t>(r.y) * fb.Width(),
                static_cast<std::size_t>(r.width) * r.height * 4);
  } else {
    for (int row = 0; row < r.height; ++row)
      std::memcpy(shot.pixels.data() + static_cast<std::size_t>(row) * r.width,
                  src + static_cast<std::size_t>(r.y + row) * fb.Width() + r.x, static_cast<std::size_t>(r.width) * 4);
  }
  return shot;
}

}  // namespace capture
