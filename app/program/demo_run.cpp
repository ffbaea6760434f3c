/*
 * Runs one demonstration from set-up to exit status. The host, templates, style, camera and sound
 * are put in place first; then a single scene is registered whose builder chooses its objects by
 * the demo's name. The renderer and the window, if there is one, exist before that scene is
 * loaded. Frames then run in real time or headless, and FinishRun turns the outcome into the
 * status.
 */
#include "app/program/demo_run.h"


#include "app/demo/audio_demo.h"
#include "app/demo/camera_demo.h"
#include "app/demo/test_scene.h"
#include "app/demo/timer_demo.h"
#include "app/demo/widgets_demo.h"
#include "app/program/asset_folders.h"
#include "app/program/run_setup.h"
#include "app/scenes/theme.h"
#include "app/screens/waiting_template.h"
#include "framework/audio/canary_template.h"
#include "framework/core/qz_app_start.h"
#include "platform/camera/camera_option.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/window.h"
#include "platform/ui/kit/style.h"

namespace program {

int RunDemo(const Options& options) {
  host::Host& host = host::Host::Instance();
  const bool desktop = DesktopSession();
  SetUpHost(options, desktop);
  RegisterCanaryTemplate(FindAssetFolders().audio);
  RegisterWaitingTemplate();
  ui::kit::SetStyle(scenes::theme::AppStyle());  // the demos draw in the app's look
  // The dereference relies on ParseOptions having already refused any text this parser does not
  // accept.
  camera::CameraOption cameraOption = *camera::ParseCameraOption(options.camera);
  cameraOption.builtinLook = options.seed.value_or(0);  // --seed also picks the built-in camera's look
  camera::InstallCameraSource(cameraOption);
  const std::string output = InstallSound(options, desktop);
  if (output.empty()) return 1;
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
    // Audio and timers share the test scene, and a name matching no earlier test gets the timer
    // demo.
    const bool audioDemo = demo == "audio";
    if (audioDemo) host.CreateObject("Audio Demo")->AddComponent<AudioDemo>();
    else host.CreateObject("Timer Demo")->AddComponent<TimerDemo>();
    demo::test_scene::Build();
  });

  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  bool noWindow = false;
  std::unique_ptr<sdl::Window> window = OpenFront(options, desktop, renderer, noWindow);
  if (noWindow) return 2;
  host.LoadSceneNow("Demo");
  if (window) {
    sdl::RunRealTime(host, options.frames);
  } else {
    // The default 60 frames last one second at 60 fps when paced. The count passed is never 0, so
    // the done callback is not consulted.
    const bool paced = output == "device" || options.demo == "camera";  // cameras deliver in real time
    RunHeadless(host, options, options.frames > 0 ? options.frames : 60, paced, [] { return false; });
  }
  return FinishRun(host, options, renderer, 0);
}

}  // namespace program
