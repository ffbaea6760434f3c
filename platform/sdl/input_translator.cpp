/*
 * Sorts one SDL event per call: pointer events and listener keys go on to the event system and
 * give Action::None, while window, application and shortcut events come back as an Action for the
 * caller to carry out. Pointer positions first pass through ToScreen with the geometry given for
 * that call. The state kept between calls is ignored_, filled by a press in the bars and emptied
 * by its release, so the same translator must see both.
 */
#include "platform/sdl/input_translator.h"

#include <SDL2/SDL_touch.h>

#include "platform/sdl/letterbox.h"
#include "platform/ui/event_system.h"

namespace sdl {
namespace {

// Window point -> framebuffer pixel -> the UI's screen position (y up). False in the bars.
bool ToScreen(float windowX, float windowY, const Geometry& g, host::Vector2& screen) {
  // A zero window size would be a division by zero below; `screen` then keeps the value the caller
  // gave it.
  if (g.windowWidth <= 0 || g.windowHeight <= 0) return false;
  // In a window 800 points wide with 1600 output pixels, x = 400 becomes pixel 800.
  const float px = windowX * static_cast<float>(g.outputWidth) / static_cast<float>(g.windowWidth);
  const float py = windowY * static_cast<float>(g.outputHeight) / static_cast<float>(g.windowHeight);
  const Letterbox box = Letterbox::Fit(g.framebufferWidth, g.framebufferHeight, g.outputWidth, g.outputHeight);
  host::Vector2 fb;
  const bool inside = box.ToFramebuffer({px, py}, g.framebufferWidth, g.framebufferHeight, fb);
  screen = {fb.x, static_cast<float>(g.framebufferHeight) - fb.y};
  return inside;
}

int UiButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Clearing the upper bits keeps the id at 0 or above, apart from the negative keys that mouse
// buttons use in ignored_.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

ui::Key UiKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_TAB: return ui::Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ui::Key::Enter;
    case SDLK_SPACE: return ui::Key::Space;
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return ui::Letter(static_cast<char>('a' + (key - SDLK_a)));
  return ui::Key::Other;
}

}  // namespace

InputTranslator::Action InputTranslator::Handle(const SDL_Event& e, const Geometry& g,
                                                ui::EventSystem& events) {
  host::Vector2 screen;
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
        case SDL_WINDOWEVENT_MINIMIZED: return Action::Pause;
        case SDL_WINDOWEVENT_RESTORED: return Action::Resume;
        case SDL_WINDOWEVENT_FOCUS_LOST: return Action::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Action::FocusGained;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return Action::Resized;
        case SDL_WINDOWEVENT_MOVED: return Action::Moved;
        default: return Action::None;
      }
    case SDL_APP_WILLENTERBACKGROUND:
      return Action::Pause;
    case SDL_APP_DIDENTERFOREGROUND:
      return Action::Resume;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      // Tested before the shortcuts, so holding F11 or Escape acts once and not at the repeat
      // rate.
      if (e.key.repeat) return Action::None;
      if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) return Action::Back;
      if (sym == SDLK_F11) return Action::FullScreen;
      // With Ctrl, Alt or the logo key held the key is the desktop's, not ours.
      if (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return Action::None;
      const ui::Key key = UiKey(sym);
      if (key != ui::Key::Other) events.PressKey({key, (e.key.keysym.mod & KMOD_SHIFT) != 0});
      return Action::None;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      // The result is not needed: over the bars the pointer runs along the picture's edge, where
      // ToFramebuffer clamps it.
      ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), g, screen);
      events.MoveMouse(screen);
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return Action::None;
      const int button = UiButton(e.button.button);
      if (button < 0) return Action::None;
      const bool inside = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g, screen);
      // Left, right and middle give -1, -2 and -3.
      const std::int64_t key = -1 - button;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (!inside) {
          ignored_.insert(key);
          return Action::None;
        }
        // PressMouse takes no position, so the pointer has to be moved there first.
        events.MoveMouse(screen);
        events.PressMouse(button);
      } else {
        // Drops the release of a press that began in the bars. A press inside the picture gets its
        // release even when the button comes up over a bar, so the UI is not left with it held.
        if (ignored_.erase(key)) return Action::None;
        events.MoveMouse(screen);
        events.ReleaseMouse(button);
      }
      return Action::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const bool inside = ToScreen(e.tfinger.x * static_cast<float>(g.windowWidth),
                                   e.tfinger.y * static_cast<float>(g.windowHeight), g, screen);
      const int finger = FingerId(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (!inside) {
          ignored_.insert(finger);
          return Action::None;
        }
        events.BeginTouch(finger, screen);
      } else if (ignored_.count(finger)) {
        // A finger that went down in the bars stays ignored even when it slides into the picture,
        // until it lifts.
        if (e.type == SDL_FINGERUP) ignored_.erase(finger);
      } else if (e.type == SDL_FINGERMOTION) {
        events.MoveTouch(finger, screen);
      } else {
        // EndTouch takes no position, so the last one is sent ahead of it.
        events.MoveTouch(finger, screen);
        events.EndTouch(finger);
      }
      return Action::None;
    }
    default:
      return Action::None;
  }
}

}  // namespace sdl
