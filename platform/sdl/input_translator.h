#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <set>

namespace ui {
class EventSystem;
}

namespace sdl {

// Sizes the translation needs: the window in SDL's coordinates (points), its output in pixels
// (larger on a high-density display) and the framebuffer.
struct Geometry {
  int windowWidth = 0, windowHeight = 0;
  int outputWidth = 0, outputHeight = 0;
  int framebufferWidth = 0, framebufferHeight = 0;
};

// Turns SDL's mouse, touch and key events into the UI's pointer input (screen pixels of the
// framebuffer, origin at the lower-left) and into what the app must do.
//
// SDL also turns every touch into mouse events; those copies are dropped, so one tap gives
// exactly one press and one release (through the touch). A press that lands in the letterbox
// bars is ignored, and so is its release.
class InputTranslator {
 public:
  // Pause/Resume: the window was minimised or restored (or the app sent to the background and
  // back); FocusLost/FocusGained: keyboard focus left or came back; Resized: the window's size
  // or display changed; Moved: the window moved; FullScreen: F11, full screen on or off. Tab, Enter, Space and letters go
  // to the event system's key listeners.
  enum class Action { None, Back, Quit, Pause, Resume, FocusLost, FocusGained, Resized, Moved, FullScreen };

  Action Handle(const SDL_Event& event, const Geometry& geometry, ui::EventSystem& events);

 private:
  std::set<std::int64_t> ignored_;  // buttons (as -1 - button) and fingers pressed in the bars
};

}  // namespace sdl
