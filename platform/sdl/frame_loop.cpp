#include "platform/sdl/frame_loop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/prctl.h>

#include "platform/host/host.h"

namespace sdl {

PaceClock::time_point NextDeadline(PaceClock::time_point previous, PaceClock::duration period,
                                   PaceClock::time_point now) {
  const PaceClock::time_point next = previous + period;
  if (now - next >= period) return now;  // a whole frame behind: start a new grid
  return next;  // on time, or a little late (the next frame is simply shorter)
}

void SleepUntil(PaceClock::time_point deadline) {
  // steady_clock is CLOCK_MONOTONIC on Linux: an absolute sleep wakes at the deadline itself,
  // whatever happened since it was computed.
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  timespec at{static_cast<time_t>(since / 1'000'000'000), static_cast<long>(since % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

void RunRealTime(host::Host& host, int maxFrames) {
  // The kernel may otherwise add up to 50 us to each wake-up to batch timers.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  auto last = PaceClock::now();
  auto deadline = last;
  for (int frame = 0; !host.QuitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    const auto now = PaceClock::now();
    const float delta = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
    last = now;
    host.Step(delta);
    const int fps = host.TargetFrameRate() > 0 ? host.TargetFrameRate() : 60;
    const auto period = std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / fps));
    deadline = NextDeadline(deadline, period, PaceClock::now());
    SleepUntil(deadline);
  }
}

}  // namespace sdl
