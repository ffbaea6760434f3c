#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/program/options.h"

namespace host {
class Host;
}
namespace render {
class Renderer;
}
namespace sdl {
class Window;
}

// What the app run and the demo runs share: the host's services, the sound output, the window,
// the headless frame loop and the end of a run.
namespace program {

// "xray: MESSAGE" on standard error, control bytes of outside text (paths, values) escaped.
void PrintError(const std::string& message);

// A display to open a window on.
bool DesktopSession();

// URL opener, preference store, screen size and random seed, from the options.
void SetUpHost(const Options& options, bool desktop);

// Installs the sound output and returns its kind, or "" (after saying so on stderr) when a WAV
// output was asked for and cannot be written.
std::string InstallSound(const Options& options, bool desktop);

// The window the options ask for, installed on the renderer: following the screen unless
// --screen fixed its size, its place remembered between runs. Null headless; null with `failed`
// set (after saying why on stderr) when a window was asked for (--window, or a display named in
// the environment) and none opened: the run then ends with status 2.
std::unique_ptr<sdl::Window> OpenFront(const Options& options, bool desktop, render::Renderer& renderer, bool& failed);

// Logs "first frame shown" once the first frame is finished (presented, in a window): the mark
// start-up is measured to.
void MarkFirstFrame(host::Host& host);

// The headless frames at the options' rate: `frames` of them, or until `done` says so when
// `frames` is 0; paced by the wall clock when something plays in real time. `beforeFrame`, when
// given, runs before every frame.
void RunHeadless(host::Host& host, const Options& options, int frames, bool paced, const std::function<bool()>& done,
                 const std::function<void()>& beforeFrame = {});

// The renderer's last frame as a PNG; false with `error` set when it cannot be written.
bool WriteFramePng(const render::Renderer& renderer, const std::string& path, std::string& error);

// Ends the run: the --png shot, Quit (behaviours told, preferences saved), `beforeShutdown`,
// then the sound output (a WAV is finished here). Returns `status`, or 1 when an output or the
// preferences could not be written.
int FinishRun(host::Host& host, const Options& options, const render::Renderer& renderer, int status,
              const std::function<void()>& beforeShutdown = {});

}  // namespace program
