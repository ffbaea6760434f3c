// Frames of each screen of the app as a user walks through it, at 1080 x 2340 on one core:
// the splash, the entry screen with its loading text, the selection screen with the banner and
// the native ad, the scan screen live and revealed with its effects, the share sheet open. Each
// reports the median and worst frame (ms) and heap allocations per steady frame, beside the
// baseline of copying one frame (memcpy of the framebuffer), measured in the same run.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/host/host.h"
#include "platform/host/memory_pref_store.h"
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
    h.LoadSceneNow(scenes::kSplashScene);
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

// Times frames one by one; reports the median and the worst, allocations per frame, and the
// share of the frame's rows drawn (frames draw only what changed).
void MeasureFrames(benchmark::State& state) {
  const render::Renderer& renderer = *TheApp().renderer;
  const std::uint64_t stripsBefore = renderer.StripsDrawn();
  std::vector<double> ms;
  ms.reserve(kMeasuredFrames);
  host::Host& h = host::Host::Instance();
  const std::uint64_t allocsBefore = AllocationCount();
  std::uint64_t allocsAtHalf = allocsBefore;
  const std::size_t half = static_cast<std::size_t>(state.max_iterations / 2);
  for (auto _ : state) {
    if (ms.size() == half) allocsAtHalf = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    h.Step(kFrame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1000);
  }
  const std::uint64_t allocs = AllocationCount() - allocsBefore;
  // The second half alone: a screen's opening movement (a sheet sliding in, a button's bounce)
  // is over by then.
  const std::uint64_t steadyAllocs = AllocationCount() - allocsAtHalf;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(ms.size());
  state.counters["steady_allocs_per_frame"] =
      static_cast<double>(steadyAllocs) / static_cast<double>(ms.size() - half);
  state.counters["drawn_share"] = static_cast<double>(renderer.StripsDrawn() - stripsBefore) /
                                  (static_cast<double>(ms.size()) * std::max(1, renderer.Damage().Strips()));
}

#define SCREEN_BENCH(Name, ...)                 \
  void Name(benchmark::State& state) {          \
    App& app = TheApp();                        \
    __VA_ARGS__;                                \
    (void)app;                                  \
    MeasureFrames(state);                       \
  }                                             \
  BENCHMARK(Name)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond)

// The baseline: copying one frame of the framebuffer.
void Baseline_FrameMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(1080 * 2340, 0x12345678), to(1080 * 2340);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(Baseline_FrameMemcpy)->Unit(benchmark::kMillisecond);

// The splash: 12 frames in (after the fade), 48 of its 60 frames measured.
void Screen1_Splash(benchmark::State& state) {
  TheApp().Run(0.2f);
  MeasureFrames(state);
}
BENCHMARK(Screen1_Splash)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

SCREEN_BENCH(Screen2_EntryLoading, app.Run(1.2f));
SCREEN_BENCH(Screen3_SelectionWithBannerAndNativeAd, app.Run(2.8f); app.Click("Start Button"); app.Run(0.5f);
             app.DismissAd(); app.Click("Item Phone"); app.Run(0.5f));
SCREEN_BENCH(Screen4_ScanLive, app.Click("Continue Button"); app.Run(1.5f));
SCREEN_BENCH(Screen5_ScanRevealed, app.Click("Scan Button"); app.DismissAd(); app.Run(0.5f));
SCREEN_BENCH(Screen6_ShareSheetOpen, app.Click("Share Button"); app.Run(0.8f));

}  // namespace

int main(int argc, char** argv) {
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
