/*
 * Holds the steps that the app and the demonstrations share around their own scenes. SetUpHost
 * comes first, then InstallSound, then OpenFront once a renderer exists; a frame loop follows, and
 * FinishRun closes the run. The host and the audio engine are process-wide, so these functions
 * pass little between them. Failures are printed here and handed back as an empty string, a flag
 * or a status for the caller to act on.
 */
#include "app/program/run_setup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio/audio_engine.h"
#include "platform/audio/output_choice.h"
#include "platform/capture/png_encoder.h"
#include "platform/host/host.h"
#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "platform/host/system_url_opener.h"
#include "platform/render/renderer.h"
#include "platform/sdl/window.h"

namespace program {

namespace {

// Gives text in both cases because a null pointer must not be appended to a std::string.
const char* EnvOrUnset(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "unset";
}

}  // namespace

void PrintError(const std::string& message) {
  std::fprintf(stderr, "xray: %s\n", host::EscapedLogText(message).c_str());
}

// Only presence counts: a variable set to an empty string still makes this true.
bool DesktopSession() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void SetUpHost(const Options& options, bool desktop) {
  host::Host& host = host::Host::Instance();
  host.SetUrlOpener(host::MakeUrlOpener(desktop));
  host.SetPrefs(std::make_unique<host::JsonFilePrefStore>(
      options.prefsDir.empty() ? host::DefaultPrefsFolder() : std::filesystem::path(options.prefsDir)));
  host.Screen().width = options.screenWidth;
  host.Screen().height = options.screenHeight;
  host.Screen().safeArea = {0, 0, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};
  // Seeds above 2147483647 turn negative in the cast, 4294967295 becoming -1, but distinct seeds
  // stay distinct.
  if (options.seed) host.Random().InitState(static_cast<int>(*options.seed));
}

std::string InstallSound(const Options& options, bool desktop) {
  // The mode is dereferenced untested, which holds for the four words ParseOptions lets through.
  const std::string output = audio::InstallOutput(*audio::ParseOutputMode(options.audio), options.audioWav, desktop);
  if (options.audio == "wav" && output != "wav") {
    PrintError("could not write " + options.audioWav);  // the log has the reason
    return "";
  }
  return output;
}

// A null result has two meanings, told apart by failed: false means the run is meant to be
// headless, true means a window was wanted and could not be opened. In Auto, a desktop session
// counts as wanting one.
std::unique_ptr<sdl::Window> OpenFront(const Options& options, bool desktop, render::Renderer& renderer, bool& failed) {
  failed = false;
  if (options.front == Options::Front::Headless || (options.front == Options::Front::Auto && !desktop)) return nullptr;
  sdl::Window::Options windowOptions;
  windowOptions.followScreen = !options.screenFixed;
  // The state path is given only when the screen follows the window, so a run with a fixed
  // --screen size gets none.
  if (windowOptions.followScreen) windowOptions.statePath = sdl::WindowStatePath();
  std::string why;
  auto window = sdl::Window::Open(options.screenWidth, options.screenHeight, windowOptions, &why);
  if (!window) {
    // A window was asked for, or a display named: running unseen instead would look like a hang.
    PrintError("no window: " + why + " (DISPLAY=" + EnvOrUnset("DISPLAY") + ", WAYLAND_DISPLAY=" +
               EnvOrUnset("WAYLAND_DISPLAY") + "); --headless runs without one");
    failed = true;
    return nullptr;
  }
  window->Install(renderer);
  return window;
}

void MarkFirstFrame(host::Host& host) {
  // The hook needs its own id to remove itself, but the id is known only once AddFrameHook
  // returns. The shared integer is filled in then and read when the first frame is presented.
  auto id = std::make_shared<int>(0);
  *id = host.AddFrameHook(host::FramePhase::Present, [&host, id] {
    host::Log("first frame shown");
    host.RemoveFrameHook(*id);  // removal during the walk only empties the entry
  });
}

void RunHeadless(host::Host& host, const Options& options, int frames, bool paced, const std::function<bool()>& done,
                 const std::function<void()>& beforeFrame) {
  const float frameSeconds = 1.0f / options.fps;
  const auto begin = std::chrono::steady_clock::now();
  // A count of 0 means run until done() says so, and done is not called otherwise. A quit request
  // ends either kind of run before its next frame.
  for (int i = 0; !host.QuitRequested() && (frames == 0 ? !done() : i < frames); ++i) {
    if (beforeFrame) beforeFrame();
    host.Step(frameSeconds);
    // Each deadline is measured from the start, not from the previous frame, so delays do not add
    // up: at 60 fps the 60th frame ends no earlier than one second after begin.
    if (paced)
      std::this_thread::sleep_until(begin + std::chrono::duration<double>((i + 1) * static_cast<double>(frameSeconds)));
  }
}

bool WriteFramePng(const render::Renderer& renderer, const std::string& path, std::string& error) {
  const render::Framebuffer& fb = renderer.Target();
  if (capture::PngEncoder().WriteFile(path, reinterpret_cast<const std::uint8_t*>(fb.Pixels()), fb.Width(),
                                      fb.Height(), static_cast<std::size_t>(fb.Width()) * 4))
    return true;
  error = "could not write " + path;
  return false;
}

// Every step runs even if an earlier one failed, and a failure sets the status to 1 while success
// leaves the caller's value alone. The callback runs after the quit, so RunApp's log flush can
// include lines logged by the save, but before audio shuts down.
int FinishRun(host::Host& host, const Options& options, const render::Renderer& renderer, int status,
              const std::function<void()>& beforeShutdown) {
  if (!options.png.empty()) {
    std::string error;
    if (!WriteFramePng(renderer, options.png, error)) {
      PrintError(error);
      status = 1;
    }
  }
  // Tells every behaviour and saves the preferences (or returns what the save at an earlier
  // quit, a script's, returned); the log has the reason of a failed save.
  if (!host.Quit()) {
    PrintError("the preferences could not be saved");
    status = 1;
  }
  if (beforeShutdown) beforeShutdown();
  if (!audio::AudioEngine::Shutdown()) {  // a WAV output is finished here
    PrintError("could not write " + options.audioWav);
    status = 1;
  }
  return status;
}

}  // namespace program
