// Frames of each screen of the app as a user walks through it, in three shapes: the phone
// (1080 x 2340), a desktop window (1920 x 1080) and a 4K display (3840 x 2160); `taskset -c N`
// gives the one-core figures. Each walk: the splash, the entry screen with its loading text, the
// selection screen with the banner and the native ad, the scan screen live and revealed with its
// effects (then resized), the share sheet open (then resized). Each reports the median and worst frame (ms) and
// heap allocations per steady frame, beside the baseline of copying one frame of the same size
// (memcpy of the framebuffer), measured in the same run; a summary with the goals follows.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program/app_folder.h"
#include "app/program/recorded_share_sheet.h"
#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "app/screens/waiting_template.h"
#include "bench/alloc_counter.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/capture/gallery.h"
#include "platform/capture/share_request.h"
#include "platform/host/host.h"
#include "platform/host/memory_pref_store.h"
#include "platform/host/user_dirs.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMeasuredFrames = 120;

// The app as the program runs it headless, made once; each benchmark walks it on to its screen.
struct App {
  App() {
    host::Host& h = host::Host::Instance();
    h.SetPrefs(std::make_unique<host::MemoryPrefStore>());
    h.Random().InitState(7);
    ads::Settings().latencySeconds = 0;
    ads::Settings().seed = 7;
    ads::Reseed();
    camera::InstallCameraSource(*camera::ParseCameraOption("builtin"));
    capture::Gallery::SetFolder(std::filesystem::temp_directory_path() / "xray-bench" / "gallery");
    RegisterCanaryTemplate(std::string(XRAY_ASSETS) + "/audio");
    RegisterWaitingTemplate();
    scenes::Pictures::SetFolder(std::string(XRAY_ASSETS) + "/pictures");
    scenes::InstallAppServices();
    capture::SetShareSheet(std::make_unique<program::RecordedShareSheet>());
    scenes::RegisterAppScenes();
    renderer = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer->Install();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) host::Host::Instance().Step(kFrame);
  }
  void Click(const char* name) {
    host::SceneObject* o = host::Host::Instance().Find(name);
    if (!o) {
      std::fprintf(stderr, "bench: no control '%s' in %s\n", name, host::Host::Instance().ActiveSceneName().c_str());
      return;
    }
    const host::Rect r = o->GetComponent<ui::RectTransform>()->ScreenRect();
    ui::EventSystem::Current().MoveMouse({r.x + r.width / 2, r.y + r.height / 2});
    ui::EventSystem::Current().PressMouse();
    host::Host::Instance().Step(kFrame);
    ui::EventSystem::Current().ReleaseMouse();
    host::Host::Instance().Step(kFrame);
  }
  void DismissAd() {
    Run(5.2f);
    if (host::Host::Instance().Find("Close")) Click("Close");
    else if (host::Host::Instance().Find("Skip Chip")) Click("Skip Chip");
    Run(0.3f);
  }
  std::unique_ptr<render::Renderer> renderer;
};

App& TheApp() {
  static App app;
  return app;
}

// The shapes walked, in order.
struct Shape {
  int width, height;
  float dpi;
};
constexpr Shape kShapes[] = {{1080, 2340, 420}, {1920, 1080, 96}, {3840, 2160, 192}};

// "/WxH", the suffix of the shape's benchmarks.
std::string Tag(const Shape& s) {
  std::string tag(1, '/');
  tag += std::to_string(s.width);
  tag += 'x';
  tag += std::to_string(s.height);
  return tag;
}

void UseScreen(int width, int height, float dpi) {
  host::ScreenInfo screen = host::Host::Instance().Screen();
  screen.width = width;
  screen.height = height;
  screen.dpi = dpi;
  screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  host::Host::Instance().SetScreen(screen);
}

// What each benchmark measured, by its name, for the summary.
struct Figures {
  double median = 0, worst = 0, steadyAllocs = 0, drawnShare = 0;
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

double Median(std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Times frames one by one; reports the median and the worst, allocations per frame, and the
// share of the frame's rows drawn (frames draw only what changed). `step` makes one frame (a
// plain frame by default).
template <class Step>
void MeasureFrames(benchmark::State& state, const std::string& name, Step step) {
  const render::Renderer& renderer = *TheApp().renderer;
  const std::uint64_t stripsBefore = renderer.StripsDrawn();
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  const std::uint64_t allocsBefore = AllocationCount();
  std::uint64_t allocsAtHalf = allocsBefore;
  const std::size_t half = static_cast<std::size_t>(state.max_iterations / 2);
  for (auto _ : state) {
    if (ms.size() == half) allocsAtHalf = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1000);
  }
  const std::uint64_t allocs = AllocationCount() - allocsBefore;
  // The second half alone: a screen's opening movement (a sheet sliding in, a button's bounce)
  // is over by then.
  const std::uint64_t steadyAllocs = AllocationCount() - allocsAtHalf;
  const std::size_t frames = ms.size();
  Figures& f = Results()[name];
  f.median = Median(ms);
  f.worst = ms.back();
  f.steadyAllocs = static_cast<double>(steadyAllocs) / static_cast<double>(frames - half);
  state.counters["median_ms"] = f.median;
  state.counters["worst_ms"] = f.worst;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["steady_allocs_per_frame"] = f.steadyAllocs;
  f.drawnShare = static_cast<double>(renderer.StripsDrawn() - stripsBefore) /
                 (static_cast<double>(frames) * std::max(1, renderer.Damage().Strips()));
  state.counters["drawn_share"] = f.drawnShare;
}

void MeasureFrames(benchmark::State& state, const std::string& name) {
  MeasureFrames(state, name, [] { host::Host::Instance().Step(kFrame); });
}

// The baseline: copying one frame of the framebuffer of the shape.
void FrameCopy(benchmark::State& state, const std::string& name, Shape shape) {
  const std::size_t n = static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height);
  std::vector<std::uint32_t> from(n, 0x12345678), to(n);
  MeasureFrames(state, name, [&] {
    std::memcpy(to.data(), from.data(), n * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}

// One walk through the app's screens at one shape; each step leads on to the next screen.
void RegisterWalk(const Shape& shape) {
  const std::string tag = Tag(shape);
  auto screen = [&tag](const std::string& name, int frames, auto lead) {
    benchmark::RegisterBenchmark((name + tag).c_str(),
                                 [lead, full = name + tag](benchmark::State& state) {
                                   lead(TheApp());
                                   MeasureFrames(state, full);
                                 })
        ->Iterations(frames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  // A window dragged smaller and back: the frame after each new size lays every canvas out
  // again (an open sheet rebuilds) and draws at the size.
  auto resize = [&tag, shape](const std::string& name) {
    benchmark::RegisterBenchmark((name + tag).c_str(),
                                 [shape, full = name + tag](benchmark::State& state) {
                                   int n = 0;
                                   MeasureFrames(state, full, [&] {
                                     const bool smaller = n++ % 2 == 0;
                                     UseScreen(smaller ? shape.width * 5 / 6 : shape.width,
                                               smaller ? shape.height * 5 / 6 : shape.height, shape.dpi);
                                     host::Host::Instance().Step(kFrame);
                                   });
                                 })
        ->Iterations(20)  // even: it ends at the shape's own size
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  benchmark::RegisterBenchmark(("Baseline_FrameMemcpy" + tag).c_str(), FrameCopy, "Baseline_FrameMemcpy" + tag, shape)
      ->Iterations(kMeasuredFrames)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  // The splash: 12 frames in (after the fade), 40 of its 60 frames measured.
  screen("Screen1_Splash", 40, [shape](App& app) {
    capture::CurrentShareSheet().Close();  // left open by the walk before
    UseScreen(shape.width, shape.height, shape.dpi);
    host::Host::Instance().LoadSceneNow(scenes::kSplashScene);
    app.Run(0.2f);
  });
  screen("Screen2_EntryLoading", kMeasuredFrames, [](App& app) { app.Run(1.2f); });
  screen("Screen3_SelectionWithBannerAndNativeAd", kMeasuredFrames, [](App& app) {
    app.Run(2.8f);
    app.Click("Start Button");
    app.Run(0.5f);
    app.DismissAd();
    app.Click("Item Phone");
    app.Run(0.5f);
  });
  screen("Screen4_ScanLive", kMeasuredFrames, [](App& app) {
    app.Click("Continue Button");
    app.Run(1.5f);
  });
  screen("Screen5_ScanRevealed", kMeasuredFrames, [](App& app) {
    app.Click("Scan Button");
    app.DismissAd();
    app.Run(0.5f);
  });
  resize("Resize_ScanRevealed");
  // The share's routine brings the result controls back (and bounces Share) a second and a
  // half after the sheet shows: measured once that is over.
  screen("Screen6_ShareSheetOpen", kMeasuredFrames, [](App& app) {
    app.Click("Share Button");
    app.Run(3.0f);
  });
  resize("Resize_ShareSheetOpen");
}

void PrintSummary() {
  const char* screens[] = {"Screen1_Splash",   "Screen2_EntryLoading", "Screen3_SelectionWithBannerAndNativeAd",
                           "Screen4_ScanLive", "Screen5_ScanRevealed", "Screen6_ShareSheetOpen"};
  std::printf("\nsummary (goals at 1920x1080: median <= 4 ms, worst <= 8 ms; scan frames <= 4x a frame copy at\n"
              "every size; a resize's frame <= 50 ms; 0 allocations per steady frame):\n");
  for (const Shape& shape : kShapes) {
    const std::string tag = Tag(shape);
    const auto base = Results().find("Baseline_FrameMemcpy" + tag);
    if (base == Results().end()) continue;
    std::printf("  %s (frame copy %.3f ms)\n", tag.c_str() + 1, base->second.median);
    for (const char* name : screens) {
      const auto r = Results().find(name + tag);
      if (r == Results().end()) continue;
      std::printf("    %-40s median %7.3f ms  worst %7.3f ms  x copy %5.2f  steady allocs %.2f  drawn %3.0f %%\n",
                  name, r->second.median, r->second.worst, r->second.median / base->second.median,
                  r->second.steadyAllocs, 100 * r->second.drawnShare);
    }
    for (const char* name : {"Resize_ScanRevealed", "Resize_ShareSheetOpen"})
      if (const auto r = Results().find(name + tag); r != Results().end())
        std::printf("    %-40s median %7.3f ms  worst %7.3f ms\n", name, r->second.median, r->second.worst);
  }
}

}  // namespace

int main(int argc, char** argv) {
  host::SetAppFolderName(program::kAppFolder);
  // The shared picture and the gallery's pictures go to a scratch folder, not the user's.
  const std::string scratch = (std::filesystem::temp_directory_path() / "xray-bench").string();
  setenv("XDG_CACHE_HOME", scratch.c_str(), 1);
  // The caller's affinity is kept (`taskset -c N` gives the one-core figure: the frame's work,
  // the camera's and the writers' threads then share it); the count is said so a run on many
  // cores is not taken for one.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    std::fprintf(stderr, "bench: on %d CPU(s) as the caller allowed%s\n", CPU_COUNT(&allowed),
                 CPU_COUNT(&allowed) > 1 ? " (taskset -c N for one core)" : "");
  for (const Shape& shape : kShapes) RegisterWalk(shape);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
