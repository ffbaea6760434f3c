#include "app/program/demo_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/demo/audio_demo.h"
#include "app/demo/camera_demo.h"
#include "app/demo/test_scene.h"
#include "app/demo/timer_demo.h"
#include "app/demo/widgets_demo.h"
#include "app/program/asset_folders.h"
#include "app/screens/waiting_template.h"
#include "framework/audio/canary_template.h"
#include "framework/core/qz_app_start.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/output_choice.h"
#include "platform/camera/camera_option.h"
#include "platform/capture/png_encoder.h"
#include "platform/host/host.h"
#include "platform/host/json_pref_store.h"
#include "platform/host/system_url_opener.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"

namespace program {

int RunDemo(const Options& options) {
  host::Host& host = host::Host::Instance();
  const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  host.SetUrlOpener(host::MakeUrlOpener(desktop));
  host.SetPrefs(std::make_unique<host::JsonFilePrefStore>(
      options.prefsDir.empty() ? host::DefaultPrefsFolder() : std::filesystem::path(options.prefsDir)));
  host.Screen().width = options.screenWidth;
  host.Screen().height = options.screenHeight;
  host.Screen().safeArea = {0, 0, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};
  if (options.seed) host.Random().InitState(static_cast<int>(*options.seed));
  RegisterCanaryTemplate(FindAssetFolders().audio);
  RegisterWaitingTemplate();
  camera::InstallCameraSource(*camera::ParseCameraOption(options.camera));
  const std::string output = audio::InstallOutput(*audio::ParseOutputMode(options.audio), options.audioWav, desktop);
  if (options.audio == "wav" && output != "wav") {
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());  // the log has the reason
    return 1;
  }
  const std::string demo = options.demo;
  host.RegisterScene("Demo", [&host, demo] {
    host.CreateObject("App Start")->AddComponent<QZAppStart>();
    if (demo == "widgets") {
      BuildWidgetsDemo();
      return;
    }
    if (demo == "camera") {
      camera_demo::Build();
      return;
    }
    const bool audioDemo = demo == "audio";
    if (audioDemo) host.CreateObject("Audio Demo")->AddComponent<AudioDemo>();
    else host.CreateObject("Timer Demo")->AddComponent<TimerDemo>();
    demo::test_scene::Build();
  });

  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  std::unique_ptr<sdl::Window> window;
  if (options.front == Options::Front::Window || (options.front == Options::Front::Auto && desktop)) {
    window = sdl::Window::Open(options.screenWidth, options.screenHeight, {});
    if (!window && options.front == Options::Front::Window) {
      std::fprintf(stderr, "xray: no window could be opened\n");
      return 1;
    }
    if (window) window->Install(renderer);
  }
  host.LoadSceneNow("Demo");
  const float frameSeconds = 1.0f / options.fps;
  if (window) {
    sdl::RunRealTime(host, options.frames);
  } else {
    const int frames = options.frames > 0 ? options.frames : 60;
    const bool paced = output == "device" || options.demo == "camera";  // cameras deliver in real time
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !host.QuitRequested(); ++i) {
      host.Step(frameSeconds);
      if (paced)
        std::this_thread::sleep_until(begin + std::chrono::duration<double>((i + 1) * static_cast<double>(frameSeconds)));
    }
  }
  int status = 0;
  if (!options.png.empty()) {
    const render::Framebuffer& fb = renderer.Target();
    if (!capture::PngEncoder().WriteFile(options.png, reinterpret_cast<const std::uint8_t*>(fb.Pixels()), fb.Width(),
                                         fb.Height(), static_cast<std::size_t>(fb.Width()) * 4)) {
      std::fprintf(stderr, "xray: could not write %s\n", options.png.c_str());
      status = 1;
    }
  }
  host.Quit();
  if (!audio::AudioEngine::Shutdown()) {  // a WAV output is finished here
    std::fprintf(stderr, "xray: could not write %s\n", options.audioWav.c_str());
    status = 1;
  }
  return status;
}

}  // namespace program
