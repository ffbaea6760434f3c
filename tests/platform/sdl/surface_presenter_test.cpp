/*
 * Shows framebuffers on SDL surfaces held in memory and reads the pixels back, so no window or
 * display is needed. The colour test probes points in the picture and the bars. The band tests
 * compare bytes with a second surface, on which another presenter showed the finished frame in one
 * call, so a row scaled too early or left stale shows up. A presenter takes a frame whole with
 * Present, as its rows are finished with Begin and then Advance until Complete, or as one changed
 * band with PresentRows, which builds on a full picture already on the surface.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/surface_presenter.h"

namespace {

// A framebuffer of four quarters (red, green, blue, white from the top left, clockwise) as
// R, G, B, A bytes.
std::vector<std::uint32_t> Quarters(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      // On a little-endian machine 0xff0000ff lies in memory as the bytes ff 00 00 ff, which is
      // opaque red in R, G, B, A order.
      const std::uint32_t c = !bottom ? (right ? 0xff00ff00u : 0xff0000ffu) : (right ? 0xffffffffu : 0xffff0000u);
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = c;
    }
  return px;
}

struct Rgb {
  int r, g, b;
};

Rgb At(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  // Rows are pitch bytes apart, which can be more than width times pixel size because SDL may pad
  // them.
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  // Copies 2 or 4 bytes, depending on the format, into a value that starts at zero, so the RGB565
  // surface is read without taking in the next pixel.
  std::memcpy(&v, p, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

TEST(SurfacePresenter, ScalesIntoEverySurfaceLayoutWithBlackBars) {
  // The surface orders the renderer meets on X servers, and one it must convert to.
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                            SDL_PIXELFORMAT_XBGR8888, SDL_PIXELFORMAT_RGB565};
  const std::vector<std::uint32_t> fb = Quarters(108, 234);
  for (const Uint32 format : formats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    // Wider than the picture: it is 92 x 200 at the centre, with bars of 34 left and right.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 160, 200, SDL_BITSPERPIXEL(format), format);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 90, 90, 90));  // stale pixels must not show
    sdl::SurfacePresenter presenter;
    ASSERT_TRUE(presenter.Present(fb.data(), 108, 234, *s));
    struct Probe {
      int x, y;
      Rgb want;
    };
    // Columns 33 and 126 are the last of the left bar and the first of the right one (34 + 92 =
    // 126), so a picture one column too wide on either side is caught. The other coloured probes
    // lie well inside a quarter, whose borders meet near (80, 100), away from any blending.
    const Probe probes[] = {{5, 100, {0, 0, 0}},      {155, 100, {0, 0, 0}},   {34 - 1, 10, {0, 0, 0}},
                            {126, 190, {0, 0, 0}},    {50, 30, {255, 0, 0}},   {110, 30, {0, 255, 0}},
                            {50, 170, {0, 0, 255}},   {110, 170, {255, 255, 255}}};
    for (const Probe& p : probes) {
      const Rgb got = At(s, p.x, p.y);
      // The slack leaves room for formats with fewer bits: five-bit red in RGB565 moves in steps
      // of about 8.
      EXPECT_NEAR(got.r, p.want.r, 8) << p.x << "," << p.y;
      EXPECT_NEAR(got.g, p.want.g, 8) << p.x << "," << p.y;
      EXPECT_NEAR(got.b, p.want.b, 8) << p.x << "," << p.y;
    }
    SDL_FreeSurface(s);
  }
}

TEST(SurfacePresenter, ShownABandAtATimeItIsTheWholeFramesPicture) {
  // A picture with detail in every row, so a row scaled from unfinished rows would show.
  constexpr int kW = 1080, kH = 2340;
  // Red changes with x and y, green with y, and blue with x ^ y, so neighbouring rows differ in
  // all three channels.
  std::vector<std::uint32_t> fb(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      fb[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] =
          0xff000000u | static_cast<std::uint32_t>((x * 7 + y * 3) & 255) | static_cast<std::uint32_t>(y & 255) << 8 |
          static_cast<std::uint32_t>((x ^ y) & 255) << 16;
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 470, 980, SDL_BITSPERPIXEL(format), format);
    SDL_Surface* banded = SDL_CreateRGBSurfaceWithFormat(0, 470, 980, SDL_BITSPERPIXEL(format), format);
    ASSERT_TRUE(whole && banded);
    // Two presenters, so nothing one of them remembers can help the other to the same picture.
    sdl::SurfacePresenter a, b;
    ASSERT_TRUE(a.Present(fb.data(), kW, kH, *whole));
    // The rows as a renderer finishes them, bands of 64; unfinished rows hold garbage.
    std::vector<std::uint32_t> drawing(fb.size(), 0x12345678u);
    // Begin fixes the surface and the frame size for the calls that follow; Advance is given just
    // the pixels and a row count.
    b.Begin(*banded, kW, kH);
    for (int y = 0; y < kH; y += 64) {
      // 2340 is 36 * 64 + 36, so the last of the 37 bands has 36 rows and the copy must be cut
      // short there.
      const int rows = std::min(64, kH - y);
      std::copy_n(fb.begin() + static_cast<std::ptrdiff_t>(y) * kW, static_cast<std::size_t>(rows) * kW,
                  drawing.begin() + static_cast<std::ptrdiff_t>(y) * kW);
      EXPECT_FALSE(b.Complete());
      // The argument is the number of finished rows counted from the top, not the size of the
      // band: 64, 128, up to 2304 and then 2340. An output row that also needs source rows below
      // that count has to wait for a later call, or garbage would be mixed in.
      ASSERT_TRUE(b.Advance(drawing.data(), y + rows));
    }
    EXPECT_TRUE(b.Complete());
    // Compared row by row over the visible bytes, since the padding at the end of a row has no
    // defined content.
    for (int y = 0; y < whole->h; ++y)
      ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch,
                            static_cast<const std::uint8_t*>(banded->pixels) + y * banded->pitch,
                            static_cast<std::size_t>(whole->w) * whole->format->BytesPerPixel),
                0)
          << "row " << y;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(banded);
  }
}

// A frame that changed in a band of rows shown again in that band only looks as the whole frame
// shown anew does, scaling down or up.
TEST(SurfacePresenter, ABandShownAgainGivesTheWholeFramesPicture) {
  struct Case {
    const char* what;
    // The band, y and rows, is counted in framebuffer rows, not surface rows.
    int fbW, fbH, surfaceW, surfaceH, y, rows;
  };
  const Case cases[] = {
      {"down, a middle band", 1080, 2340, 470, 980, 640, 128},
      {"down, the top rows", 1080, 2340, 470, 980, 0, 64},
      {"down, the last rows", 1080, 2340, 470, 980, 2304, 36},
      {"up, a middle band", 120, 260, 300, 700, 100, 16},
      {"up, one row", 120, 260, 300, 700, 37, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only red depends on the salt. At x 0, y 37 it is 37 for salt 1 and 259 & 255 = 3 for salt 7.
    auto picture = [&](int salt) {
      std::vector<std::uint32_t> fb(static_cast<std::size_t>(c.fbW) * c.fbH);
      for (int y = 0; y < c.fbH; ++y)
        for (int x = 0; x < c.fbW; ++x)
          fb[static_cast<std::size_t>(y) * c.fbW + x] = 0xff000000u | static_cast<std::uint32_t>((x * 5 + y * salt) & 255) |
                                                        static_cast<std::uint32_t>((y * 3) & 255) << 8;
      return fb;
    };
    const std::vector<std::uint32_t> before = picture(1);
    // Outside the band this frame equals the one already shown. Without that, showing the band
    // alone could not match the whole frame.
    std::vector<std::uint32_t> after = before;
    const std::vector<std::uint32_t> changed = picture(7);
    std::copy_n(changed.begin() + static_cast<std::ptrdiff_t>(c.y) * c.fbW, static_cast<std::size_t>(c.rows) * c.fbW,
                after.begin() + static_cast<std::ptrdiff_t>(c.y) * c.fbW);
    SDL_Surface* banded = SDL_CreateRGBSurfaceWithFormat(0, c.surfaceW, c.surfaceH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.surfaceW, c.surfaceH, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(banded && whole);
    sdl::SurfacePresenter a, b;
    ASSERT_TRUE(a.Present(before.data(), c.fbW, c.fbH, *banded));
    // Starting at -1 makes the check on shownRows fail if the call never sets it.
    int shownY = -1, shownRows = -1;
    ASSERT_TRUE(a.PresentRows(after.data(), c.fbW, c.fbH, *banded, c.y, c.rows, shownY, shownRows));
    EXPECT_GT(shownRows, 0);
    // Rows 640 to 768 at a scale of 980 / 2340 cover about 268 to 322, some 54 surface rows of
    // 980, plus any neighbours that blend with them. Redrawing the whole surface would give the
    // right picture but fail here.
    EXPECT_LT(shownRows, c.surfaceH / 2) << "only the band's rows";
    ASSERT_TRUE(b.Present(after.data(), c.fbW, c.fbH, *whole));
    for (int y = 0; y < whole->h; ++y)
      ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch,
                            static_cast<const std::uint8_t*>(banded->pixels) + y * banded->pitch,
                            static_cast<std::size_t>(whole->w) * 4),
                0)
          << "row " << y << " (shown " << shownY << " + " << shownRows << ")";
    SDL_FreeSurface(banded);
    SDL_FreeSurface(whole);
  }
}

TEST(SurfacePresenter, NothingToShowLeavesOnlyBars) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(s);
  sdl::SurfacePresenter presenter;
  // An empty frame with a null pointer counts as success. The same presenter must then still be
  // able to show a real frame.
  EXPECT_TRUE(presenter.Present(nullptr, 0, 0, *s));
  const std::vector<std::uint32_t> one = {0xffffffffu};
  EXPECT_TRUE(presenter.Present(one.data(), 1, 1, *s));
  // The single white pixel is enlarged to fill the 4 x 4 surface, so there are no bars at this
  // point.
  EXPECT_EQ(At(s, 2, 2).r, 255);
  SDL_FreeSurface(s);
}

}  // namespace
