#include "app/program/app_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/program/asset_folders.h"
#include "app/program/log_file.h"
#include "app/program/recorded_share_sheet.h"
#include "app/program/run_setup.h"
#include "app/program/run_summary.h"
#include "app/program/script_runner.h"
#include "app/camera/n_camera.h"
#include "app/capture/gallery_save.h"
#include "app/scenes/app_scenes.h"
#include "app/scenes/items.h"
#include "app/scenes/app_services.h"
#include "app/screens/waiting_template.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/camera/capture_texture.h"
#include "platform/capture/gallery.h"
#include "platform/capture/share_request.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"

namespace program {
namespace {

// The back key: an open share sheet closes first; otherwise the screen's own back.
void PressBack() {
  if (!capture::CurrentShareSheet().Close()) scenes::GoBack();
}

// Headless frames run ahead of the wall clock while a camera starts in real time: a scan a
// second of frames after its screen opened could freeze the placeholder. So once per camera
// texture the run waits (a few seconds at most) for its first picture before the next frame.
class CameraStartWait {
 public:
  void operator()() {
    NCamera* c = NCamera::Instance();
    const std::shared_ptr<camera::CaptureTexture> texture = c ? c->activeCameraTexture : nullptr;
    if (!texture || texture == awaited_.lock() || !texture->IsPlaying()) return;
    awaited_ = texture;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Taking the picture here is what the frame's camera step does; that step then finds
    // nothing newer.
    for (texture->FrameStep(); texture->FramesShown() == 0 && std::chrono::steady_clock::now() < until;
         texture->FrameStep())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

 private:
  std::weak_ptr<camera::CaptureTexture> awaited_;
};

// What a run reads before anything starts: the script and the log file. False: the run ends
// with status 2 (the reason is printed).
struct RunInputs {
  std::unique_ptr<ScriptRunner> runner;
  std::unique_ptr<LogFile> logFile;
};

bool ReadRunInputs(const Options& options, RunInputs& in) {
  if (!options.script.empty()) {
    std::string error;
    auto script = LoadScript(options.script, &error);
    if (!script) {
      PrintError(error);
      return false;
    }
    in.runner = std::make_unique<ScriptRunner>(std::move(*script), ScriptRunner::Hooks{}, options.scriptWait);
  }
  if (!options.log.empty()) {
    in.logFile = LogFile::Open(options.log);
    if (!in.logFile) {
      PrintError("cannot write the log file " + options.log);
      return false;
    }
  }
  return true;
}

// The host, the assets, sound, the camera, the app's services and scenes. Returns the sound
// output chosen, or empty when none could be set up.
std::string InstallAppParts(const Options& options, bool desktop, RecordedShareSheet*& recordedSheet) {
  SetUpHost(options, desktop);
  if (!options.galleryDir.empty()) capture::Gallery::SetFolder(std::filesystem::absolute(options.galleryDir));
  const AssetFolders assets = FindAssetFolders();
  RegisterCanaryTemplate(assets.audio);
  RegisterWaitingTemplate();
  scenes::Pictures::SetFolder(assets.pictures);
  std::string output = InstallSound(options, desktop);
  if (output.empty()) return output;
  camera::CameraOption cameraOption = *camera::ParseCameraOption(options.camera);
  cameraOption.builtinLook = options.seed.value_or(0);  // --seed also picks the built-in camera's look
  camera::InstallCameraSource(cameraOption);
  scenes::InstallAppServices();
  auto sheet = std::make_unique<RecordedShareSheet>();
  recordedSheet = sheet.get();
  capture::SetShareSheet(std::move(sheet));
  scenes::RegisterAppScenes();
  return output;
}

// The script's screenshots and back key, and the end of the run when the script is done.
// Returns the end hook's id.
int ConnectScript(ScriptRunner& runner, render::Renderer& renderer, host::Host& host) {
  ScriptRunner::Hooks hooks;
  hooks.shot = [&renderer](const std::string& path, std::string& error) { return WriteFramePng(renderer, path, error); };
  hooks.back = &PressBack;
  runner.SetHooks(std::move(hooks));
  runner.Install();
  // After the runner's own hook, which was added first.
  return host.AddFrameHook(host::FramePhase::Present, [&runner, &host] {
    if (runner.Done()) host.Quit();
  });
}

void RunFrames(host::Host& host, const Options& options, const sdl::Window* window, ScriptRunner* runner,
               const std::string& output) {
  if (window) {
    // A window runs until it is closed, the script ends, or the frames are done.
    sdl::RunRealTime(host, options.frames);
    return;
  }
  const int frames = options.frames > 0 ? options.frames
                     : runner        ? 0
                                     : static_cast<int>(kDefaultHeadlessSeconds * options.fps);
  // A device plays in real time: frames are then paced by the wall clock.
  RunHeadless(host, options, frames, output == "device", [runner] { return runner->Done(); }, CameraStartWait());
}

}  // namespace

int RunApp(const Options& options) {
  const bool desktop = DesktopSession();
  RunInputs in;
  if (!ReadRunInputs(options, in)) return 2;
  host::Host& host = host::Host::Instance();
  RecordedShareSheet* recordedSheet = nullptr;
  const std::string output = InstallAppParts(options, desktop, recordedSheet);
  if (output.empty()) return 1;
  // A scripted run ends with what it wrote, so the paths do not scroll away behind the log.
  std::optional<RunSummary> summary;
  if (in.runner) {
    summary.emplace(capture::Gallery::Folder() / kGalleryAlbum);
    recordedSheet->onShow = [&summary](const capture::ShareRequest& request) { summary->Shared(request); };
  }

  // Headless and windowed runs render the same frames into the same framebuffer.
  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  bool noWindow = false;
  std::unique_ptr<sdl::Window> window = OpenFront(options, desktop, renderer, noWindow);
  if (noWindow) return 2;
  if (window) window->onBack = &PressBack;
  const int endHook = in.runner ? ConnectScript(*in.runner, renderer, host) : 0;

  // Headless frames run faster than real time, and a script wants the same run every time: the
  // sandbox ad networks then answer at the next frame rather than after real seconds.
  if (!window || in.runner) ads::Settings().latencySeconds = 0;
  if (options.seed) {
    ads::Settings().seed = *options.seed;
    ads::Reseed();
  }
  host.LoadSceneNow(scenes::kSplashScene);
  MarkFirstFrame(host);  // after the window's present hook
  RunFrames(host, options, window.get(), in.runner.get(), output);
  if (const int signal = host::QuitSignal()) host::Log("xray: quitting on signal " + std::to_string(signal));
  int status = 0;
  if (in.runner && in.runner->Failed()) {
    PrintError("script " + options.script + ": " + in.runner->Failure());
    status = 1;
  }
  status = FinishRun(host, options, renderer, status, [&] {
    if (endHook) host.RemoveFrameHook(endHook);
    if (in.logFile) in.logFile->Flush();
  });
  recordedSheet->onShow = nullptr;
  if (summary) {
    std::fputs(summary->Text().c_str(), stdout);
    std::fflush(stdout);
  }
  return status;
}

}  // namespace program
