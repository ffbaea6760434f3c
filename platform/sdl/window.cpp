#include "platform/sdl/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/render/framebuffer.h"
#include "platform/render/renderer.h"
#include "platform/sdl/letterbox.h"
#include "platform/ui/event_system.h"
#include "platform/ui/keyboard_focus.h"

namespace sdl {
namespace {

bool AskedFor(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && std::string_view(asked).find(driver) != std::string_view::npos;
}

SDL_Rect UsableBounds() {
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 800};
  return usable;
}

// The window size in points: 16:9 in about 70 % of the usable display when the framebuffer
// follows the window, else the framebuffer's aspect at most 90 % of it.
void DefaultSize(bool follow, int fbW, int fbH, int& w, int& h) {
  const SDL_Rect usable = UsableBounds();
  const float uw = static_cast<float>(usable.w), uh = static_cast<float>(usable.h);
  if (follow) {
    const float scale = std::min(0.7f * uw / 16.0f, 0.7f * uh / 9.0f);
    w = std::max(Window::kMinimumSide, static_cast<int>(16.0f * scale));
    h = std::max(Window::kMinimumSide, static_cast<int>(9.0f * scale));
    return;
  }
  const float scale = std::min(0.9f * uw / static_cast<float>(fbW), 0.9f * uh / static_cast<float>(fbH));
  w = std::max(64, static_cast<int>(static_cast<float>(fbW) * scale));
  h = std::max(64, static_cast<int>(static_cast<float>(fbH) * scale));
}

// A remembered place is used only while a good part of it is on some display (a monitor may
// have gone since).
bool OnSomeDisplay(const WindowState& s) {
  const SDL_Rect window{s.x, s.y, s.width, s.height};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect display{}, overlap{};
    if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&window, &display, &overlap) &&
        overlap.w >= std::min(s.width, 100) && overlap.h >= std::min(s.height, 100))
      return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(int fbW, int fbH, const Options& options, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::unique_ptr<Window> {
    host::Log("no window: " + reason);
    if (why) *why = reason;
    return nullptr;
  };
  // Touches become mouse events too (dropped by the translator), but mouse never becomes touch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  std::unique_ptr<Window> w(new Window());  // from here the destructor releases the video
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !AskedFor(driver) &&
      (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
    return fail("no display answers");
  w->framebufferWidth_ = fbW;
  w->framebufferHeight_ = fbH;
  w->followScreen_ = options.followScreen;
  w->statePath_ = options.statePath;
  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) DefaultSize(options.followScreen, fbW, fbH, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int minW = std::min(width, kMinimumSide), minH = std::min(height, kMinimumSide);
  constexpr int kCentred = std::numeric_limits<int>::min();
  int x = kCentred, y = kCentred;
  if (const auto state = LoadWindowState(options.statePath)) {
    width = std::max(state->width, minW);
    height = std::max(state->height, minH);
    if (OnSomeDisplay(*state)) x = state->x, y = state->y;
    if (state->maximised) flags |= SDL_WINDOW_MAXIMIZED;
  }
  if (x == kCentred) {
    // Placed by number rather than SDL's marker, so a window that stays maximised still has a
    // normal place to remember.
    const SDL_Rect usable = UsableBounds();
    x = usable.x + (usable.w - width) / 2;
    y = usable.y + (usable.h - height) / 2;
  }
  w->normal_ = {x, y, width, height, false};
  w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (!w->window_) return fail(SDL_GetError());
  SDL_SetWindowMinimumSize(w->window_, minW, minH);
  w->RememberNormalPlace();
  // The window surface, written directly: 1:1 when following the screen, else scaled strip by
  // strip as the frame is drawn, which costs less than any renderer that draws on the processor
  // and needs no renderer made first only to learn what it is (a hundred milliseconds and more
  // for a software OpenGL). SDL must not put a renderer of its own behind the surface. A
  // renderer only where there is no window surface to be had.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w->surfaceMode_ = SDL_GetWindowSurface(w->window_) != nullptr;
  if (!w->surfaceMode_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->surfaceMode_ && !w->renderer_) return fail(std::string("no renderer: ") + SDL_GetError());
  if (w->followScreen_) w->FollowScreen();
  return w;
}

Window::~Window() {
  if (window_ && !statePath_.empty()) SaveState();
  host::Host& h = host::Host::Instance();
  if (inputHook_) h.RemoveFrameHook(inputHook_);
  if (presentHook_) h.RemoveFrameHook(presentHook_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Install(render::Renderer& renderer) {
  host::Host& h = host::Host::Instance();
  // The event system's own input hook may run before this one; applying the pumped input here
  // keeps it in this frame (an extra step without new input changes nothing).
  if (inputHook_) h.RemoveFrameHook(inputHook_);
  if (presentHook_) h.RemoveFrameHook(presentHook_);
  ui::KeyboardFocus::Current();  // the first key listener
  inputHook_ = h.AddFrameHook(host::FramePhase::Input, [this] {
    PumpEvents();
    ui::EventSystem::Current().ProcessPending();
  });
  presentHook_ = h.AddFrameHook(host::FramePhase::Present, [this, &renderer] { Present(renderer.Target()); });
  source_ = &renderer;
  if (surfaceMode_) {
    // Each strip goes onto the surface as soon as it is drawn; a window gone first is not called.
    self_ = std::make_shared<Window*>(this);
    std::weak_ptr<Window*> self = self_;
    render::Renderer* r = &renderer;
    renderer.OnStripDrawn([self, r](int y, int rows) {
      if (const auto window = self.lock()) (*window)->StripDrawn(r->Target(), y, rows);
    });
  }
}

// Row 0 starts a frame and fetches the surface anew, since SDL replaces it after a resize. A null
// bandSurface_ can never pass the match in PresentOnSurface, which then scales the whole frame
// itself.
void Window::StripDrawn(const render::Framebuffer& fb, int y, int rows) {
  if (y == 0) {
    bandSurface_ = SDL_GetWindowSurface(window_);
    if (!bandSurface_) {
      presenter_.Reset();
      return;
    }
    presenter_.Begin(*bandSurface_, fb.Width(), fb.Height());
  }
  // Advance receives the rows finished so far, not the strip's height: 32 rows at y = 64 pass 96.
  // This relies on strips arriving from top to bottom without gaps.
  if (!presenter_.Advance(fb.Pixels(), y + rows)) presenter_.Reset();
}

Geometry Window::CurrentGeometry() const {
  Geometry g;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  // There is no renderer to ask on this path.
  if (surfaceMode_) {
    SDL_GetWindowSizeInPixels(window_, &g.outputWidth, &g.outputHeight);
  } else if (SDL_GetRendererOutputSize(renderer_, &g.outputWidth, &g.outputHeight) != 0) {
    // If the renderer cannot tell, one point is taken as one pixel.
    g.outputWidth = g.windowWidth;
    g.outputHeight = g.windowHeight;
  }
  // The size given to Open holds until the first Present replaces it.
  g.framebufferWidth = framebufferWidth_;
  g.framebufferHeight = framebufferHeight_;
  return g;
}

host::Vector2 Window::FramebufferToWindow(host::Vector2 fb) const {
  const Geometry g = CurrentGeometry();
  const Letterbox box = Letterbox::Fit(g.framebufferWidth, g.framebufferHeight, g.outputWidth, g.outputHeight);
  const host::Vector2 out = box.ToOutput(fb);
  // From output pixels to points: with 800 points over 1600 pixels, x = 400 becomes 200. The lower
  // bound of 1 avoids dividing by zero when the output is empty.
  return {out.x * static_cast<float>(g.windowWidth) / static_cast<float>(std::max(1, g.outputWidth)),
          out.y * static_cast<float>(g.windowHeight) / static_cast<float>(std::max(1, g.outputHeight))};
}

void Window::PumpEvents() {
  host::Host& h = host::Host::Instance();
  Geometry g = CurrentGeometry();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The ring is for the keyboard: a press of the mouse or a finger puts it away.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) ui::KeyboardFocus::Current().Clear();
    // The window system may have lost or rescaled what the window shows: the next present is whole.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
      exposed_ = true;
    switch (input_.Handle(e, g, ui::EventSystem::Current())) {
      case InputTranslator::Action::Resized:
        RememberNormalPlace();
        if (followScreen_) FollowScreen();
        g = CurrentGeometry();  // later pointer events land on the new picture
        break;
      case InputTranslator::Action::Moved:
        RememberNormalPlace();
        break;
      case InputTranslator::Action::FullScreen:
        ToggleFullScreen();
        break;
      case InputTranslator::Action::Back:
        if (onBack) onBack();
        else h.Quit();
        break;
      case InputTranslator::Action::Quit:
        h.Quit();
        break;
      // A restore also follows un-maximising: only a window that was paused resumes.
      case InputTranslator::Action::Pause:
        if (!paused_) {
          paused_ = true;
          h.SendApplicationPause(true);
        }
        break;
      case InputTranslator::Action::Resume:
        if (paused_) {
          paused_ = false;
          h.SendApplicationPause(false);
        }
        break;
      case InputTranslator::Action::FocusLost:
        h.SendApplicationFocus(false);
        break;
      case InputTranslator::Action::FocusGained:
        h.SendApplicationFocus(true);
        break;
      case InputTranslator::Action::None:
        break;
    }
  }
}

bool Window::ShowsFrameBefore(const render::Framebuffer& fb) const {
  return source_ && &source_->Target() == &fb && !source_->Damage().Whole() && !exposed_ &&
         shownWidth_ == fb.Width() && shownHeight_ == fb.Height();
}

void Window::Present(const render::Framebuffer& fb) {
  framebufferWidth_ = fb.Width();
  framebufferHeight_ = fb.Height();
  if (surfaceMode_) {
    PresentOnSurface(fb);
    return;
  }
  const bool follows = texture_ && ShowsFrameBefore(fb);
  // Nothing changed: the window keeps showing what it shows.
  if (follows && source_->DamagedRows().empty()) return;
  if (!texture_ || textureWidth_ != fb.Width() || textureHeight_ != fb.Height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 fb.Width(), fb.Height());
    textureWidth_ = fb.Width();
    textureHeight_ = fb.Height();
    if (!texture_) {
      host::Log(std::string("window texture failed: ") + SDL_GetError());
      return;
    }
  }
  if (follows) {
    for (const render::FrameDamage::RowRun& run : source_->DamagedRows()) {
      const SDL_Rect rows{0, run.y, fb.Width(), run.rows};
      SDL_UpdateTexture(texture_, &rows, fb.Pixels() + static_cast<std::size_t>(run.y) * fb.Width(), fb.Width() * 4);
    }
  } else {
    SDL_UpdateTexture(texture_, nullptr, fb.Pixels(), fb.Width() * 4);
  }
  shownWidth_ = fb.Width();
  shownHeight_ = fb.Height();
  exposed_ = false;
  const Geometry g = CurrentGeometry();
  const Letterbox box = Letterbox::Fit(fb.Width(), fb.Height(), g.outputWidth, g.outputHeight);
  const SDL_FRect dest{box.x, box.y, box.width, box.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopyF(renderer_, texture_, nullptr, &dest);
  if (keepPresented_) {
    presented_.assign(static_cast<std::size_t>(g.outputWidth) * static_cast<std::size_t>(g.outputHeight), 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, presented_.data(), g.outputWidth * 4) == 0) {
      presentedWidth_ = g.outputWidth;
      presentedHeight_ = g.outputHeight;
    } else {
      presentedWidth_ = presentedHeight_ = 0;
    }
  }
  SDL_RenderPresent(renderer_);
  ++presents_;
}

bool Window::PresentChangedRows(const render::Framebuffer& fb, SDL_Surface* surface) {
  if (!surface || surface != shownSurface_ || !ShowsFrameBefore(fb)) return false;
  const auto& runs = source_->DamagedRows();
  if (runs.empty()) return true;  // nothing changed: nothing to present
  changedRows_.clear();
  for (const render::FrameDamage::RowRun& run : runs) {
    int y = 0, rows = 0;
    if (!presenter_.PresentRows(fb.Pixels(), fb.Width(), fb.Height(), *surface, run.y, run.rows, y, rows)) return false;
    if (rows > 0) changedRows_.push_back({0, y, surface->w, rows});
  }
  if (keepPresented_) KeepSurfacePicture(*surface);
  if (!changedRows_.empty())
    SDL_UpdateWindowSurfaceRects(window_, changedRows_.data(), static_cast<int>(changedRows_.size()));
  ++presents_;
  return true;
}

void Window::KeepSurfacePicture(const SDL_Surface& surface) {
  presented_.assign(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h), 0);
  if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                        SDL_PIXELFORMAT_RGBA32, presented_.data(), surface.w * 4) == 0) {
    presentedWidth_ = surface.w;
    presentedHeight_ = surface.h;
  } else {
    presentedWidth_ = presentedHeight_ = 0;
  }
}

void Window::PresentOnSurface(const render::Framebuffer& fb) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  // Shown strip by strip as it was drawn, unless the frame was not drawn here in full.
  const bool shown = surface && surface == bandSurface_ && presenter_.Complete();
  presenter_.Reset();
  if (!shown && PresentChangedRows(fb, surface)) return;
  if (!surface || (!shown && !presenter_.Present(fb.Pixels(), fb.Width(), fb.Height(), *surface))) {
    if (!surfaceFailed_) host::Log(std::string("window surface failed: ") + SDL_GetError());
    surfaceFailed_ = true;
    shownSurface_ = nullptr;
    return;
  }
  surfaceFailed_ = false;
  shownSurface_ = surface;
  shownWidth_ = fb.Width();
  shownHeight_ = fb.Height();
  exposed_ = false;
  if (keepPresented_) KeepSurfacePicture(*surface);
  SDL_UpdateWindowSurface(window_);
  ++presents_;
}

void Window::FollowScreen() {
  int w = 0, h = 0;
  if (surfaceMode_ || !renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised: keep the last screen
  int points = 0, pointsHigh = 0;
  SDL_GetWindowSize(window_, &points, &pointsHigh);
  const float density = points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f;
  float dpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi >= 20 && dpi <= 2000))
    dpi = 96.0f * density;  // the desktop's customary density, times the drawable's
  host::ScreenInfo screen;
  screen.width = w;
  screen.height = h;
  screen.dpi = dpi;
  screen.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  host::Host::Instance().SetScreen(screen);
  // The renderer takes the new size at this frame's render; pointer input maps to it now.
  framebufferWidth_ = w;
  framebufferHeight_ = h;
}

void Window::RememberNormalPlace() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))
    return;
  SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
  SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
}

bool Window::FullScreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::ToggleFullScreen() {
  RememberNormalPlace();
  const bool leaving = FullScreen();
  const WindowState normal = normal_;
  if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    host::Log(std::string("full screen failed: ") + SDL_GetError());
    return;
  }
  // Back to the place it had: not every window manager (or none at all) puts it there.
  if (leaving && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
    SDL_SetWindowSize(window_, normal.width, normal.height);
    SDL_SetWindowPosition(window_, normal.x, normal.y);
    normal_ = normal;
  }
}

WindowState Window::State() const {
  WindowState s = normal_;
  s.maximised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  return s;
}

bool Window::SaveState() const { return SaveWindowState(statePath_, State()); }

host::Color32 Window::PresentedPixel(int x, int y) const {
  // Also covers the time before a picture is kept, when both sizes are 0.
  if (x < 0 || y < 0 || x >= presentedWidth_ || y >= presentedHeight_) return {0, 0, 0, 0};
  const std::uint32_t p = presented_[static_cast<std::size_t>(y) * static_cast<std::size_t>(presentedWidth_) + static_cast<std::size_t>(x)];
  // Red is the lowest byte, as RGBA32 lies in memory on a little-endian machine: 0xFF336699 gives
  // red 0x99, green 0x66, blue 0x33 and alpha 0xFF.
  return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16),
          static_cast<std::uint8_t>(p >> 24)};
}

}  // namespace sdl
