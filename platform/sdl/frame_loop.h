#pragma once
#include <chrono>

namespace host {
class Host;
}

namespace sdl {

// Runs frames in real time until the host quits, or until `maxFrames` frames ran when it is
// above 0. Each frame's delta is the real time since the previous one (at most a third of a
// second, so a stall does not become one huge step), and frames start on a fixed grid of
// deadlines at the host's target frame rate (60 when it is unset): the loop sleeps to the next
// deadline on the absolute clock, so neither the sleep's own error nor the frame's cost adds up
// from frame to frame (a display without vertical sync, such as a virtual X server, paces
// nothing itself). A frame that overran by a whole period or more moves the grid to now
// instead of running the missed frames in a burst.
void RunRealTime(host::Host& host, int maxFrames = 0);

// The pacing alone: the deadline after `previous` for frames of `period`, given that the
// frame just finished at `now`.
using PaceClock = std::chrono::steady_clock;
PaceClock::time_point NextDeadline(PaceClock::time_point previous, PaceClock::duration period,
                                   PaceClock::time_point now);
// Sleeps until `deadline` on the monotonic clock (no-op when it has passed).
void SleepUntil(PaceClock::time_point deadline);

}  // namespace sdl
