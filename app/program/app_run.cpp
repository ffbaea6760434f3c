#include "app/program/app_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/program/asset_folders.h"
#include "app/program/log_file.h"
#include "app/program/recorded_share_sheet.h"
#include "app/program/script_runner.h"
#include "app/scenes/app_scenes.h"
#include "app/scenes/items.h"
#include "app/scenes/app_services.h"
#include "app/screens/waiting_template.h"
#include "framework/audio/canary_template.h"
#include "platform/audio/audio_engine.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/audio/output_choice.h"
#include "platform/camera/camera_option.h"
#include "platform/capture/gallery.h"
#include "platform/capture/png_encoder.h"
#include "platform/capture/share_request.h"
#include "platform/host/host.h"
#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "platform/host/system_url_opener.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"

namespace program {
namespace {

bool WritePng(const render::Renderer& renderer, const std::string& path, std::string& error) {
  const render::Framebuffer& fb = renderer.Target();
  if (capture::PngEncoder().WriteFile(path, reinterpret_cast<const std::uint8_t*>(fb.Pixels()), fb.Width(),
                                      fb.Height(), static_cast<std::size_t>(fb.Width()) * 4))
    return true;
  error = "could not write " + path;
  return false;
}

// The back key: an open share sheet closes first; otherwise the screen's own back.
void Back() {
  if (!capture::CurrentShareSheet().Close()) scenes::GoBack();
}

}  // namespace

int RunApp(const Options& options) {
  const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  std::unique_ptr<ScriptRunner> runner;
  if (!options.script.empty()) {
    std::string error;
    auto script = LoadScript(options.script, &error);
    if (!script) {
      std::fprintf(stderr, "xray: %s\n", error.c_str());
      return 2;
    }
    runner = std::make_unique<ScriptRunner>(std::move(*script), ScriptRunner::Hooks{});
  }
  std::unique_ptr<LogFile> logFile;
  if (!options.log.empty()) {
    logFile = LogFile::Open(options.log);
    if (!logFile) {
      std::fprintf(stderr, "xray: cannot write the log file %s\n", options.log.c_str());
      return 2;
    }
  }

  host::Host& host = host::Host::Instance();
  host.SetUrlOpener(host::MakeUrlOpener(desktop));
  host.SetPrefs(std::make_unique<host::JsonFilePrefStore>(
      options.prefsDir.empty() ? host::DefaultPrefsFolder() : std::filesystem::path(options.prefsDir)));
  host.Screen().width = options.screenWidth;
  host.Screen().height = options.screenHeight;
  host.Screen().safeArea = {0, 0, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};
  if (options.seed) host.Random().InitState(static_cast<int>(*options.seed));
  if (!options.galleryDir.empty()) capture::Gallery::SetFolder(std::filesystem::absolute(options.galleryDir));

  const AssetFolders assets = FindAssetFolders();
  RegisterCanaryTemplate(assets.audio);
  RegisterWaitingTemplate();
  scenes::Pictures::SetFolder(assets.pictures);
  const std::string output =
      audio::InstallOutput(*audio::ParseOutputMode(options.audio), options.audioWav, desktop);
  if (options.audio == "wav" && output != "wav") {
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());  // the log has the reason
    return 1;
  }
  camera::InstallCameraSource(*camera::ParseCameraOption(options.camera));
  scenes::InstallAppServices();
  capture::SetShareSheet(std::make_unique<RecordedShareSheet>());
  scenes::RegisterAppScenes();

  // Headless and windowed runs render the same frames into the same framebuffer.
  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  std::unique_ptr<sdl::Window> window;
  if (options.front == Options::Front::Window || (options.front == Options::Front::Auto && desktop)) {
    window = sdl::Window::Open(options.screenWidth, options.screenHeight, {});
    if (!window && options.front == Options::Front::Window) {
      std::fprintf(stderr, "xray: no window could be opened\n");
      return 1;
    }
    if (window) {
      window->onBack = &Back;
      window->Install(renderer);
    }
  }
  int endHook = 0;
  if (runner) {
    ScriptRunner::Hooks hooks;
    hooks.shot = [&renderer](const std::string& path, std::string& error) { return WritePng(renderer, path, error); };
    hooks.back = &Back;
    runner->SetHooks(std::move(hooks));
    runner->Install();
    // The run ends with the script (after the runner's own hook, which was added first).
    endHook = host.AddFrameHook(host::FramePhase::Present, [&runner, &host] {
      if (runner->Done()) host.Quit();
    });
  }

  // Headless frames run faster than real time, and a script wants the same run every time: the
  // sandbox ad networks then answer at the next frame rather than after real seconds.
  if (!window || runner) ads::Settings().latencySeconds = 0;
  if (options.seed) {
    ads::Settings().seed = *options.seed;
    ads::Reseed();
  }
  host.LoadSceneNow(scenes::kSplashScene);
  const float frameSeconds = 1.0f / options.fps;
  if (window) {
    // A window runs until it is closed, the script ends, or the frames are done.
    sdl::RunRealTime(host, options.frames);
  } else {
    const int frames = options.frames > 0 ? options.frames
                       : runner        ? 0
                                       : static_cast<int>(kDefaultHeadlessSeconds * options.fps);
    // A device plays in real time: frames are then paced by the wall clock.
    const bool paced = output == "device";
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; !host.QuitRequested() && (frames == 0 ? !runner->Done() : i < frames); ++i) {
      host.Step(frameSeconds);
      if (paced)
        std::this_thread::sleep_until(begin + std::chrono::duration<double>((i + 1) * static_cast<double>(frameSeconds)));
    }
  }
  if (const int signal = host::QuitSignal()) host::Log("xray: quitting on signal " + std::to_string(signal));
  int status = 0;
  if (runner && runner->Failed()) {
    std::fprintf(stderr, "xray: script %s: %s\n", options.script.c_str(), runner->Failure().c_str());
    status = 1;
  }
  if (!options.png.empty()) {
    std::string error;
    if (!WritePng(renderer, options.png, error)) {
      std::fprintf(stderr, "xray: %s\n", error.c_str());
      status = 1;
    }
  }
  host.Quit();  // tells every behaviour and saves the preferences
  if (endHook) host.RemoveFrameHook(endHook);
  if (logFile) logFile->Flush();
  if (!audio::AudioEngine::Shutdown()) {  // a WAV output is finished here
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());
    status = 1;
  }
  return status;
}

}  // namespace program
