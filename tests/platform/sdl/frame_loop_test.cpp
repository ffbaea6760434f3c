/*
 * Checks, over a table of finish times, how the deadline after a 16 ms frame is chosen: it stays
 * on the old grid until a whole period is lost, then moves to the finishing moment.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/sdl/frame_loop.h"

namespace {

using std::chrono::milliseconds;

TEST(FramePacing, DeadlinesKeepToTheGridUnlessAWholeFrameWasLost) {
  const sdl::PaceClock::time_point t0{};
  const milliseconds period{16};
  struct Case {
    const char* name;
    milliseconds finished;  // when the frame that began at t0 ended
    milliseconds want;      // the next deadline
  };
  const Case cases[] = {
      {"early", milliseconds{2}, milliseconds{16}},
      {"just late: the next frame starts at once, the grid stays", milliseconds{20}, milliseconds{16}},
      {"late by less than a period", milliseconds{31}, milliseconds{16}},
      {"a whole period behind: a new grid from now", milliseconds{32}, milliseconds{32}},
      {"far behind", milliseconds{100}, milliseconds{100}},
  };
  // A frame ending at 31 ms still gets 16; at 32 ms, one period past that deadline, it gets 32.
  for (const Case& c : cases) EXPECT_EQ(sdl::NextDeadline(t0, period, t0 + c.finished), t0 + c.want) << c.name;
}

}  // namespace
