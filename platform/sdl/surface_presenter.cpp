/*
 * Scales a framebuffer into a window surface, whole, in growing bands or as a patch of changed
 * rows. All three ways start with Place, which fixes the picture's rectangle, and end in Scale,
 * which writes a range of its output rows. Begin and Advance share done_, the count of output rows
 * written so far, and Reset ends the frame by dropping the surface pointer.
 */
#include "platform/sdl/surface_presenter.h"

#include <SDL2/SDL.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/letterbox.h"

namespace sdl {

bool SurfacePresenter::Present(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface) {
  Begin(surface, width, height);
  const bool ok = Advance(pixels, height);
  Reset();
  return ok;
}

// Rounds the picture's edges, not its size, so bars and picture meet exactly. A 1280 x 720 frame
// on a 1000 x 700 surface spans y 68.75 to 631.25, which gives rows 69 to 631 and a height of 562.
// Empty sizes leave the rectangle at zero.
void SurfacePresenter::Place(SDL_Surface& surface, int width, int height) {
  surface_ = &surface;
  width_ = width;
  height_ = height;
  done_ = 0;
  outX_ = outY_ = outWidth_ = outHeight_ = 0;
  if (surface.w <= 0 || surface.h <= 0 || width <= 0 || height <= 0) return;
  const Letterbox box = Letterbox::Fit(width, height, surface.w, surface.h);
  const int x0 = std::clamp(static_cast<int>(std::lround(box.x)), 0, surface.w);
  const int y0 = std::clamp(static_cast<int>(std::lround(box.y)), 0, surface.h);
  const int x1 = std::clamp(static_cast<int>(std::lround(box.x + box.width)), x0, surface.w);
  const int y1 = std::clamp(static_cast<int>(std::lround(box.y + box.height)), y0, surface.h);
  if (x1 > x0 && y1 > y0) {
    outX_ = x0;
    outY_ = y0;
    outWidth_ = x1 - x0;
    outHeight_ = y1 - y0;
  }
}

void SurfacePresenter::Begin(SDL_Surface& surface, int width, int height) {
  Place(surface, width, height);
  if (surface.w <= 0 || surface.h <= 0) return;
  // With no picture the whole surface is bar.
  const int x0 = outWidth_ ? outX_ : 0, y0 = outHeight_ ? outY_ : 0;
  const int x1 = outWidth_ ? outX_ + outWidth_ : 0, y1 = outHeight_ ? outY_ + outHeight_ : 0;
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  // The side bars cover just the picture's rows, so no two bars overlap. With no picture y1 is 0
  // and the second bar is the whole surface.
  const SDL_Rect bars[4] = {{0, 0, surface.w, y0}, {0, y1, surface.w, surface.h - y1},
                            {0, y0, x0, y1 - y0}, {x1, y0, surface.w - x1, y1 - y0}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
}

// Place overwrites the state of a frame in progress, so a call between Begin and the last Advance
// ends that frame.
bool SurfacePresenter::PresentRows(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface, int y,
                                   int rows, int& shownY, int& shownRows) {
  shownY = shownRows = 0;
  Place(surface, width, height);
  bool ok = true;
  if (pixels && outHeight_ > 0 && rows > 0) {
    // A source row reaches the output rows whose bilinear taps fall on it or its neighbours: a
    // source row's worth of output rows either side, and two more for rounding.
    const double scale = static_cast<double>(outHeight_) / height;
    // With 720 rows shown on 562 the scale is about 0.78 and the margin 3: source rows 100 to 109
    // redraw output rows 75 up to, not including, 89.
    const int margin = static_cast<int>(std::ceil(scale)) + 2;
    const int from = std::clamp(static_cast<int>(std::floor(y * scale)) - margin, 0, outHeight_);
    const int to = std::clamp(static_cast<int>(std::ceil((y + rows) * scale)) + margin, from, outHeight_);
    ok = Scale(pixels, from, to);
    if (ok) {
      shownY = outY_ + from;
      shownRows = to - from;
    }
  }
  Reset();
  return ok;
}

bool SurfacePresenter::Advance(const std::uint32_t* pixels, int finishedRows) {
  // Without a begun frame this does nothing and succeeds, so strips that arrive after a Reset are
  // harmless.
  if (!surface_ || !pixels || done_ >= outHeight_) return true;
  // An output row's bilinear taps lie within the source rows up to about (row + 1) * ratio; two
  // more rows of margin, and everything once the frame is finished.
  int to = done_;
  if (finishedRows >= height_) {
    to = outHeight_;
  } else {
    // With 720 rows shown on 562 and 64 finished, `to` stops at 48: row 47 needs 62 + 2 source
    // rows, row 48 needs 65.
    while (to < outHeight_ &&
           std::ceil((to + 1.0) * height_ / outHeight_) + 2 <= static_cast<double>(finishedRows))
      ++to;
  }
  if (to == done_) return true;
  // done_ moves on only after success, so Complete stays false for a frame with a failed band.
  if (!Scale(pixels, done_, to)) return false;
  done_ = to;
  return true;
}

bool SurfacePresenter::Scale(const std::uint32_t* pixels, int from, int to) {
  SDL_Surface& surface = *surface_;
  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
  const SDL_PixelFormat& f = *surface.format;
  const auto* src = reinterpret_cast<const std::uint8_t*>(pixels);
  // `out` is the corner of the whole picture, not of the band: the clip arguments pick the rows,
  // so each band is sampled on the same grid as the full picture.
  auto* out = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(outY_) * surface.pitch +
              static_cast<std::ptrdiff_t>(outX_) * f.BytesPerPixel;
  auto* rows = out + static_cast<std::ptrdiff_t>(from) * surface.pitch;
  const int w = outWidth_, h = outHeight_, count = to - from;
  const bool fourBytes = f.BytesPerPixel == 4 && f.Gmask == 0x0000ff00;
  // libyuv's filters treat the four bytes alike, so R, G, B, A scales as its "ARGB".
  if (fourBytes && f.Rmask == 0x000000ff && f.Bmask == 0x00ff0000) {
    libyuv::ARGBScaleClip(src, width_ * 4, width_, height_, out, surface.pitch, w, h, 0, from, w, count,
                          libyuv::kFilterBilinear);
  } else if (fourBytes && f.Rmask == 0x00ff0000 && f.Bmask == 0x000000ff) {
    libyuv::ARGBScaleClip(src, width_ * 4, width_, height_, out, surface.pitch, w, h, 0, from, w, count,
                          libyuv::kFilterBilinear);
    // Swaps in place, so it must cover just the rows scaled now; a second pass over earlier rows
    // would swap them back.
    libyuv::ABGRToARGB(rows, surface.pitch, rows, surface.pitch, w, count);  // red and blue swap places
  } else {
    // Sized for the whole picture because the clipped scale addresses its rows from the picture's
    // top; the band is then converted from row `from`.
    scaled_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto* scaled = reinterpret_cast<std::uint8_t*>(scaled_.data());
    libyuv::ARGBScaleClip(src, width_ * 4, width_, height_, scaled, w * 4, w, h, 0, from, w, count,
                          libyuv::kFilterBilinear);
    SDL_ConvertPixels(w, count, SDL_PIXELFORMAT_RGBA32, scaled + static_cast<std::ptrdiff_t>(from) * w * 4, w * 4,
                      f.format, rows, surface.pitch);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

}  // namespace sdl
