#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/sdl/input_translator.h"
#include "platform/sdl/surface_presenter.h"
#include "platform/sdl/window_state.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace render {
class Framebuffer;
class Renderer;
}  // namespace render

namespace sdl {

// The window front end: a resizable, high-density aware window that feeds mouse, touch and
// keys to the UI and the app. When it follows the screen, the framebuffer is the window's
// drawable (pixels, not points) and the host's screen is set anew on every resize; otherwise
// the framebuffer keeps its size and is shown scaled to fit with letterboxing.
// Escape (or the back key) calls onBack, which quits by default; F11 toggles desktop full
// screen; Tab, Enter, Space and letters go to the UI's key listeners (the keyboard focus is
// installed with the window, and a mouse or finger press clears it); closing the window quits (the host's quit: the app's quit event,
// the preference store saved). Minimising and restoring the window pause and resume the app;
// focus changes reach it as focus events. The frame goes onto the window surface (1:1 when
// following the screen, else scaled as it is drawn); a renderer only where the window has no
// surface.
class Window {
 public:
  struct Options {
    std::string title = "X-ray Scanner";
    // Points; 0: 16:9 at about 70 % of the display when following the screen, else the
    // framebuffer's aspect at 90 %.
    int width = 0, height = 0;
    bool hidden = false;
    bool followScreen = false;
    // Where the window's place and size are kept between runs; empty: not kept.
    std::filesystem::path statePath;
  };

  // The smallest window, in points (smaller only when asked for a smaller one).
  static constexpr int kMinimumSide = 480;

  // Null, with a log line saying why (also put in `why` when given), when there is no display
  // or SDL cannot open a window. SDL's stand-ins for a display (its offscreen and dummy video)
  // count as none unless SDL_VIDEODRIVER names them.
  static std::unique_ptr<Window> Open(int framebufferWidth, int framebufferHeight, const Options& options,
                                      std::string* why = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Adds an input hook (pending SDL events become UI input before the frame's input is
  // processed) and a present hook (the renderer's framebuffer is shown) to the host.
  void Install(render::Renderer& renderer);

  void PumpEvents();
  void Present(const render::Framebuffer& framebuffer);

  bool FullScreen() const;
  void ToggleFullScreen();
  // Its place and size now (normal state) and whether it is maximised.
  WindowState State() const;
  // Writes State() to the options' state path (also done when the window closes).
  bool SaveState() const;
  SDL_Window* Handle() const { return window_; }

  std::function<void()> onBack;

  Geometry CurrentGeometry() const;
  // Where a framebuffer pixel appears in window coordinates (points).
  host::Vector2 FramebufferToWindow(host::Vector2 framebuffer) const;
  // Tests: keep a copy of what each Present puts on the window, in output pixels.
  void KeepPresentedPicture(bool keep) { keepPresented_ = keep; }
  // A pixel of the last kept picture, output pixels from the top-left.
  host::Color32 PresentedPixel(int x, int y) const;
  int Presents() const { return presents_; }

 private:
  Window() = default;
  void PresentOnSurface(const render::Framebuffer& framebuffer);
  void FollowScreen();
  void RememberNormalPlace();
  // Only the rows the renderer drew again go onto a surface that shows the frame before; true
  // when that was possible (nothing to show included).
  bool PresentChangedRows(const render::Framebuffer& framebuffer, SDL_Surface* surface);
  void KeepSurfacePicture(const SDL_Surface& surface);
  // The renderer drew the frame in part and what the window shows holds the rest.
  bool ShowsFrameBefore(const render::Framebuffer& framebuffer) const;
  void StripDrawn(const render::Framebuffer& framebuffer, int y, int rows);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool surfaceMode_ = false;  // no renderer: the frame is scaled onto the window surface
  bool surfaceFailed_ = false;
  SurfacePresenter presenter_;
  SDL_Surface* bandSurface_ = nullptr;  // the surface this frame's strips went onto
  std::shared_ptr<Window*> self_;       // the renderer's strip listener holds it weakly
  int textureWidth_ = 0, textureHeight_ = 0;
  int framebufferWidth_ = 0, framebufferHeight_ = 0;
  InputTranslator input_;
  int inputHook_ = 0, presentHook_ = 0;
  bool keepPresented_ = false;
  bool paused_ = false;  // minimised: the app's pause was sent
  std::vector<std::uint32_t> presented_;
  int presentedWidth_ = 0, presentedHeight_ = 0;
  int presents_ = 0;
  bool followScreen_ = false;
  std::filesystem::path statePath_;
  WindowState normal_;  // the last place and size while neither maximised nor full screen
  const render::Renderer* source_ = nullptr;  // the installed renderer, whose damage is shown
  SDL_Surface* shownSurface_ = nullptr;       // the surface a whole frame last went onto
  int shownWidth_ = 0, shownHeight_ = 0;      // the framebuffer size shown last
  bool exposed_ = false;                      // what the window shows was lost or resized
  std::vector<SDL_Rect> changedRows_;
};

}  // namespace sdl
