// The program: options, the backend choice and the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/demo/audio_demo.h"
#include "app/demo/timer_demo.h"
#include "framework/audio/canary_template.h"
#include "framework/core/qz_app_start.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/output_choice.h"
#include "platform/host/host.h"
#include "platform/host/json_pref_store.h"
#include "platform/host/system_url_opener.h"
#include "platform/capture/png_encoder.h"
#include "platform/render/renderer.h"
#include "platform/render/test_scene.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"

namespace {

// The initial values are the defaults; Parse overwrites just what the command line names.
struct Options {
  int frames = 60;
  // Tells a typed `--frames 60` from the default 60: a windowed run is limited only in the first
  // case.
  bool framesGiven = false;
  // Time added per frame, the inverse of `--fps`: 50 gives 0.02 s.
  float frameSeconds = 1.0f / 60.0f;
  std::string prefsDir;  // empty: the default folder
  enum class Front { Auto, Window, Headless } front = Front::Auto;
  int screenWidth = 1080, screenHeight = 2340;  // a phone held upright
  std::string pngPath;                          // empty: no picture written
  std::string demo = "timers";
  audio::OutputMode audio = audio::OutputMode::Auto;
  std::string audioWav;
};

// The clip tool writes the clips beside the program's build folder: <build>/assets/audio.
std::filesystem::path ClipFolder() {
  // The error code form does not throw if the link cannot be read; the folder is then taken
  // relative to the working directory. Otherwise two levels are removed: build/bin/xray leads to
  // build/assets/audio.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("assets/audio") : exe.parent_path().parent_path() / "assets" / "audio";
}

void Usage() {
  std::fprintf(stderr,
               "usage: xray [--window | --headless] [--frames N] [--fps N] [--screen WxH]\n"
               "            [--png FILE] [--prefs-dir DIR] [--demo timers|audio]\n"
               "            [--audio auto|silent|device|wav] [--audio-wav PATH]\n"
               "  --window         show the window (the default when a display is available)\n"
               "  --headless       no window: frames go to the framebuffer only\n"
               "  --frames N       frames to run (default 60 headless; the window runs until closed)\n"
               "  --screen WxH     framebuffer size in pixels (default 1080x2340)\n"
               "  --png FILE       write the last frame as a PNG file\n"
               "  --fps N          frames per second of the injected clock (default 60)\n"
               "  --prefs-dir DIR  folder of the preference file (default: $XRAY_PREFS_DIR,\n"
               "                   else $XDG_CONFIG_HOME/xray-scanner, else ~/.config/xray-scanner)\n"
               "  --demo NAME      the demonstration scene: timers (default) or audio\n"
               "  --audio MODE     sound output: auto (the device in a desktop session, else\n"
               "                   silent; the default), silent, device, or wav\n"
               "  --audio-wav PATH write what the mixer plays to this WAV file (implies wav)\n");
}

// Accepts a whole decimal number from 1 to 10,000,000 and writes `out` only on success. "12a"
// fails because parsing stops at the letter, and empty text fails because it yields 0. A number
// too big for long comes back as its limit, which the upper bound refuses; that bound also makes
// the cast to int fit.
bool ParsePositive(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v <= 0 || v > 10'000'000) return false;
  out = static_cast<int>(v);
  return true;
}

// Splits at the first 'x', so "1080x" and "1x2x3" fail in the second half. The width may already
// be written when the height fails, which does no harm as Parse then rejects the whole command
// line.
bool ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParsePositive(text.substr(0, x).c_str(), w) && ParsePositive(text.substr(x + 1).c_str(), h) &&
         w <= 16384 && h <= 16384;
}

// Name and value are tested together, so an option with a missing or bad value falls through to
// the error branch at the end. Later options win: `--window --headless` runs headless.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int value = 0;
    if ((a == "--frames" || a == "--fps") && i + 1 < argc && ParsePositive(argv[i + 1], value)) {
      if (a == "--frames") {
        o.frames = value;
        o.framesGiven = true;
      } else {
        o.frameSeconds = 1.0f / static_cast<float>(value);
      }
      ++i;
    } else if (a == "--window" || a == "--headless") {
      o.front = a == "--window" ? Options::Front::Window : Options::Front::Headless;
    } else if (a == "--screen" && i + 1 < argc && ParseSize(argv[i + 1], o.screenWidth, o.screenHeight)) {
      ++i;
    } else if (a == "--png" && i + 1 < argc && argv[i + 1][0] != '\0') {
      o.pngPath = argv[++i];
    } else if (a == "--prefs-dir" && i + 1 < argc && argv[i + 1][0] != '\0') {
      o.prefsDir = argv[++i];
    } else if (a == "--demo" && i + 1 < argc &&
               (std::strcmp(argv[i + 1], "timers") == 0 || std::strcmp(argv[i + 1], "audio") == 0)) {
      o.demo = argv[++i];
    } else if (a == "--audio" && i + 1 < argc && audio::ParseOutputMode(argv[i + 1])) {
      // The condition has already parsed this same text, so the result is known to hold a value.
      o.audio = *audio::ParseOutputMode(argv[++i]);
    } else if (a == "--audio-wav" && i + 1 < argc && argv[i + 1][0] != '\0') {
      o.audioWav = argv[++i];
      // A later `--audio` can still replace this mode.
      o.audio = audio::OutputMode::Wav;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "xray: bad option '%s'\n", a.c_str());
      Usage();
      return false;
    }
  }
  // Checked after the loop, so `--audio wav` and `--audio-wav` may come in either order.
  if (o.audio == audio::OutputMode::Wav && o.audioWav.empty()) {
    std::fprintf(stderr, "xray: --audio wav needs --audio-wav PATH\n");
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for bad options, 1 when a requested window or output file fails, and 0 otherwise.
// Preferences, screen size, sound and renderer are set up before the scene is loaded, so its
// behaviours find them in place.
int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;

  host::Host& host = host::Host::Instance();
  // A variable that is set but empty counts too, since getenv then returns a non-null pointer.
  const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  host.SetUrlOpener(host::MakeUrlOpener(desktop));
  host.SetPrefs(std::make_unique<host::JsonFilePrefStore>(
      options.prefsDir.empty() ? host::DefaultPrefsFolder() : std::filesystem::path(options.prefsDir)));
  host.Screen().width = options.screenWidth;
  host.Screen().height = options.screenHeight;
  host.Screen().safeArea = {0, 0, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};
  RegisterCanaryTemplate(ClipFolder());
  // The result names the output really installed, so a mismatch with the requested WAV file shows
  // that it failed. For other modes the name is accepted as it is.
  const std::string output = audio::InstallOutput(options.audio, options.audioWav, desktop);
  if (options.audio == audio::OutputMode::Wav && output != "wav") {
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());  // the log has the reason
    return 1;
  }
  // Only registers the builder. It uses `options` by reference, which works because that variable
  // lives until main returns.
  host.RegisterScene("Demo", [&host, &options] {
    auto* start = host.CreateObject("App Start");
    start->AddComponent<QZAppStart>();
    if (options.demo == "audio") host.CreateObject("Audio Demo")->AddComponent<AudioDemo>();
    else host.CreateObject("Timer Demo")->AddComponent<TimerDemo>();
    render::test_scene::Build();
  });

  // Headless and windowed runs render the same frames into the same framebuffer.
  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  // Declared after the renderer and so destroyed before it, as the window is installed on that
  // renderer.
  std::unique_ptr<sdl::Window> window;
  if (options.front == Options::Front::Window || (options.front == Options::Front::Auto && desktop)) {
    window = sdl::Window::Open(options.screenWidth, options.screenHeight, {});
    // A failure ends the run only if the window was asked for; in automatic mode the program goes
    // on headless.
    if (!window && options.front == Options::Front::Window) {
      std::fprintf(stderr, "xray: no window could be opened\n");
      return 1;
    }
    if (window) window->Install(renderer);
  }

  host.LoadSceneNow("Demo");
  if (window) {
    // 0 stands for no frame limit.
    sdl::RunRealTime(host, options.framesGiven ? options.frames : 0);
  } else {
    // A device plays in real time: frames are then paced by the wall clock.
    const bool paced = output == "device";
    const auto begin = std::chrono::steady_clock::now();
    // Each step advances the clock by the same amount however long it really took. When paced, the
    // wake-up time is counted from `begin`, so delays do not add up: at 60 frames per second the
    // 60th frame waits until 1 s after the start. A late frame does not sleep, which lets the loop
    // catch up.
    for (int i = 0; i < options.frames && !host.QuitRequested(); ++i) {
      host.Step(options.frameSeconds);
      if (paced)
        std::this_thread::sleep_until(begin + std::chrono::duration<double>((i + 1) * options.frameSeconds));
    }
  }
  int status = 0;
  if (!options.pngPath.empty()) {
    const render::Framebuffer& fb = renderer.Target();
    // The last argument is the length of a row in bytes, four per pixel: 4320 for a width of 1080.
    if (!capture::PngEncoder().WriteFile(options.pngPath, reinterpret_cast<const std::uint8_t*>(fb.Pixels()),
                                         fb.Width(), fb.Height(), static_cast<std::size_t>(fb.Width()) * 4)) {
      std::fprintf(stderr, "xray: could not write %s\n", options.pngPath.c_str());
      // Recorded rather than returned, so that the shutdown below still saves the preferences and
      // finishes the sound file.
      status = 1;
    }
  }
  // Comes before the audio shutdown, so behaviours hear of the end while the engine is still
  // running.
  host.Quit();  // tells every behaviour and saves the preferences
  if (!audio::AudioEngine::Shutdown()) {  // a WAV output is finished here
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());
    status = 1;
  }
  return status;
}
