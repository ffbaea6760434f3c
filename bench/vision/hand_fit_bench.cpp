// The scan's fit on one core: finding the hand in a 1280 x 720 camera picture, and finding it
// and drawing the Hand item's bones into the half-size overlay, beside a copy of the picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/scenes/xray_fit.h"
#include "bench/ratio_report.h"
#include "platform/camera/builtin_scene.h"
#include "platform/vision/hand_finder.h"

namespace {

// Rendered once, on the first call, and kept until exit, so the benchmarks work on identical
// pixels and views into it stay valid.
const camera::Frame& Picture() {
  static const camera::Frame frame = [] {
    camera::Frame f;
    camera::BuiltinScene().Render(1.0, 30, f);
    return f;
  }();
  return frame;
}

// The view borrows the static frame's bytes; its last field is the row stride in bytes, 1280 * 4 =
// 5120 for a 1280-pixel row.
vision::RgbaView View() {
  const camera::Frame& f = Picture();
  return {f.Bytes(), f.width, f.height, static_cast<std::size_t>(f.width) * 4};
}

void BM_CopyPicture(benchmark::State& state) {
  const camera::Frame& f = Picture();
  std::vector<std::uint8_t> to(f.pixels.size() * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), f.Bytes(), to.size());
    benchmark::ClobberMemory();
  }
}

void BM_FindHand(benchmark::State& state) {
  vision::HandFinder finder;
  bool found = false;
  for (auto _ : state) {
    found = finder.Find(View()).found;
    benchmark::DoNotOptimize(found);
  }
  // Checked after the loop, on the last result, so that the time of a search that found nothing is
  // not reported as a valid figure.
  if (!found) state.SkipWithError("no hand found");
}

void BM_FindAndDrawBones(benchmark::State& state) {
  vision::HandFinder finder;
  const camera::Frame& f = Picture();
  // Half of each side at four bytes a pixel: 640 * 360 * 4 = 921,600 bytes for a 1280 x 720
  // picture. It is allocated once, outside the timed loop, and each iteration draws into the same
  // buffer.
  xray_art::Picture overlay{f.width / 2, f.height / 2, std::vector<std::uint8_t>(static_cast<std::size_t>(f.width / 2) * (f.height / 2) * 4)};
  for (auto _ : state) {
    const vision::HandFit fit = finder.Find(View());
    scenes::DrawFittedXray(0, fit, 0.5f, 90, nullptr, overlay);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAndDrawBones)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("\nratios (ours / baseline; the fit's goal: <= 4 ms and <= 10x the copy):\n");
  // The recorder is filled during the run, so the ratios come after it; the names must match the
  // registered functions exactly.
  PrintRatio(recorder, "finding the hand / copy of the picture", "BM_FindHand", "BM_CopyPicture");
  PrintRatio(recorder, "finding and drawing / copy of the picture", "BM_FindAndDrawBones", "BM_CopyPicture");
  benchmark::Shutdown();
  return 0;
}
