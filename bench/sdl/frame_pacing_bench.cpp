// Frame pacing in a window on Xvfb (no vertical sync there): 300 frames at 60 fps whose work is
// 2 ms (a busy wait) plus composing and presenting an empty 1344 x 756 frame. The window's own
// loop beside the earlier one (a relative sleep, the schedule moved to now whenever a frame
// ended after its deadline). "lost" counts intervals longer than 1.5 periods.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"
#include "tests/platform/sdl/xvfb/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 300;
constexpr double kPeriod = 1.0 / 60;

// Created in main before the benchmarks run and released there after them; Pace tests it first, so
// a server that did not start skips the run with an error.
std::unique_ptr<sdl_test::XvfbServer> g_display;

// Drives host.Step itself for maxFrames frames, with the same signature as the lambda around
// sdl::RunRealTime, so Pace can take either loop.
void EarlierLoop(host::Host& host, int maxFrames) {
  auto last = Clock::now();
  auto next = last;
  for (int frame = 0; frame < maxFrames; ++frame) {
    const auto now = Clock::now();
    // The first delta is close to zero because last was taken just before the loop; a stall is
    // passed on as at most a third of a second.
    const float delta = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
    last = now;
    host.Step(delta);
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kPeriod));
    const auto after = Clock::now();
    // A late frame drags the whole schedule with it: ending 5 ms past the deadline sets next to
    // now, the sleep returns at once, and later deadlines all stay 5 ms later.
    if (next < after) next = after;
    std::this_thread::sleep_until(next);
  }
}

template <class Loop>
void Pace(benchmark::State& state, Loop loop) {
  if (!g_display || !g_display->Running()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  // Must come before the window is opened, since the X11 connection takes its display name from
  // this variable.
  setenv("DISPLAY", g_display->Display().c_str(), 1);
  host::Host::ResetForTests();
  host::Host& host = host::Host::Instance();
  host.TargetFrameRate(60);
  sdl::Window::Options options;
  options.width = 1344;
  options.height = 756;
  options.followScreen = true;
  render::Renderer renderer;
  renderer.Install();
  auto window = sdl::Window::Open(1344, 756, options);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  window->Install(renderer);
  std::vector<Clock::time_point> presented;
  // Reserved up front so that push_back does not reallocate while frames are being timed.
  presented.reserve(kFrames + 1);
  host.AddFrameHook(host::FramePhase::Render, [] {
    const auto until = Clock::now() + std::chrono::milliseconds(2);
    while (Clock::now() < until) {
    }
  });
  host.AddFrameHook(host::FramePhase::Present, [&presented] { presented.push_back(Clock::now()); });
  for (auto _ : state) {
    // Timestamps from an earlier iteration would add a false gap between the two runs.
    presented.clear();
    loop(host, kFrames);
  }
  int lost = 0;
  double worst = 0;
  for (std::size_t i = 1; i < presented.size(); ++i) {
    const double gap = std::chrono::duration<double>(presented[i] - presented[i - 1]).count();
    worst = std::max(worst, gap);
    // The limit is 25 ms at 60 fps. A gap of 33.3 ms counts as one, and so does a gap of 50 ms:
    // long intervals are counted, not the periods missed.
    if (gap > 1.5 * kPeriod) ++lost;
  }
  const double seconds = std::chrono::duration<double>(presented.back() - presented.front()).count();
  state.counters["fps"] = static_cast<double>(presented.size() - 1) / seconds;
  state.counters["lost"] = lost;
  state.counters["worst_ms"] = worst * 1000;
  window.reset();
  host::Host::ResetForTests();
}

void BM_PacingWindowLoop(benchmark::State& state) { Pace(state, [](host::Host& h, int n) { sdl::RunRealTime(h, n); }); }
void BM_PacingEarlierLoop(benchmark::State& state) { Pace(state, EarlierLoop); }

// One iteration is already 300 frames, about 5 seconds, so the count is fixed instead of letting
// the library choose it.
BENCHMARK(BM_PacingEarlierLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacingWindowLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_display = std::make_unique<sdl_test::XvfbServer>();
  benchmark::RunSpecifiedBenchmarks();
  g_display.reset();
  benchmark::Shutdown();
  return 0;
}
