/*
 * Steps the host once per pass, then sleeps until a deadline on a clock that never goes backwards.
 */
#include "platform/sdl/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/host/host.h"

namespace sdl {

void RunRealTime(host::Host& host, int maxFrames) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto next = last;
  for (int frame = 0; !host.QuitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    const auto now = Clock::now();
    const float delta = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
    last = now;
    host.Step(delta);
    const int fps = host.TargetFrameRate() > 0 ? host.TargetFrameRate() : 60;
    // Advancing from the previous deadline, not from the current time, keeps small oversleeps from
    // adding up: at 60 a second, deadlines stay about 16.7 ms apart.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto after = Clock::now();
    if (next < after) next = after;  // behind: do not try to catch up with a burst of frames
    std::this_thread::sleep_until(next);
  }
}

}  // namespace sdl
