#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace capture {

// A rectangle of the screen in pixels, measured from the lower-left corner as host::Screen is.
// All four values 0 means the whole screen.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

// A copy of finished frame pixels: RGBA words (bytes R, G, B, A), top row first, rows `width`
// pixels long. The buffer comes from the capture queue's pool; hand it back with Recycle.
struct ScreenPixels {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
  std::size_t Stride() const { return static_cast<std::size_t>(width) * 4; }
  void Recycle();
};

// Runs `work` on the main thread at the end of the current frame, once everything of the frame
// has been drawn (at the end of the next frame when called between frames). The waiting is done
// by a small service object that survives scene loads.
void RunAtEndOfFrame(std::function<void()> work);

// Copies `area` of the installed renderer's finished framebuffer (clipped to it). Nullopt when
// no renderer is installed or nothing of the area is on screen. Call it at the end of a frame.
std::optional<ScreenPixels> GrabScreen(ScreenArea area = {});

}  // namespace capture
