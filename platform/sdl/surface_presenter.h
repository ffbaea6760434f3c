#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace sdl {

// Shows a framebuffer (R, G, B, A bytes a pixel) on a window surface with the processor, for
// when the only renderer there is draws on the processor anyway: scaled to fit (bilinear, like
// a renderer's linear filter), centred with black bars, written straight in the surface's own
// pixel order, so nothing else copies, converts or scales the frame again.
class SurfacePresenter {
 public:
  // False when the surface cannot be written (locking failed).
  bool Present(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface);

 private:
  std::vector<std::uint32_t> scaled_;  // for surfaces not laid out as 4 bytes R, G, B or B, G, R
};

}  // namespace sdl
