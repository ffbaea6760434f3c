#include "platform/sdl/surface_presenter.h"

#include <SDL2/SDL.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/letterbox.h"

namespace sdl {

bool SurfacePresenter::Present(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface) {
  if (!pixels || width <= 0 || height <= 0 || surface.w <= 0 || surface.h <= 0) return true;
  const Letterbox box = Letterbox::Fit(width, height, surface.w, surface.h);
  const int x0 = std::clamp(static_cast<int>(std::lround(box.x)), 0, surface.w);
  const int y0 = std::clamp(static_cast<int>(std::lround(box.y)), 0, surface.h);
  const int x1 = std::clamp(static_cast<int>(std::lround(box.x + box.width)), x0, surface.w);
  const int y1 = std::clamp(static_cast<int>(std::lround(box.y + box.height)), y0, surface.h);
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  const SDL_Rect bars[4] = {{0, 0, surface.w, y0}, {0, y1, surface.w, surface.h - y1},
                            {0, y0, x0, y1 - y0}, {x1, y0, surface.w - x1, y1 - y0}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return true;

  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
  const SDL_PixelFormat& f = *surface.format;
  const auto* src = reinterpret_cast<const std::uint8_t*>(pixels);
  auto* dst = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y0) * surface.pitch +
              static_cast<std::ptrdiff_t>(x0) * surface.format->BytesPerPixel;
  const bool fourBytes = f.BytesPerPixel == 4 && f.Gmask == 0x0000ff00;
  if (fourBytes && f.Rmask == 0x000000ff && f.Bmask == 0x00ff0000) {
    // libyuv's filters treat the four bytes alike, so R, G, B, A scales as its "ARGB".
    libyuv::ARGBScale(src, width * 4, width, height, dst, surface.pitch, w, h, libyuv::kFilterBilinear);
  } else if (fourBytes && f.Rmask == 0x00ff0000 && f.Bmask == 0x000000ff) {
    libyuv::ARGBScale(src, width * 4, width, height, dst, surface.pitch, w, h, libyuv::kFilterBilinear);
    libyuv::ABGRToARGB(dst, surface.pitch, dst, surface.pitch, w, h);  // red and blue swap places
  } else {
    scaled_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    libyuv::ARGBScale(src, width * 4, width, height, reinterpret_cast<std::uint8_t*>(scaled_.data()), w * 4, w, h,
                      libyuv::kFilterBilinear);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, scaled_.data(), w * 4, f.format, dst, surface.pitch);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

}  // namespace sdl
