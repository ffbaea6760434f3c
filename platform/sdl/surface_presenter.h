#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace sdl {

// Shows a framebuffer (R, G, B, A bytes a pixel) on a window surface with the processor, for
// when the only renderer there is draws on the processor anyway: scaled to fit (bilinear, like
// a renderer's linear filter), centred with black bars, written straight in the surface's own
// pixel order, so nothing else copies, converts or scales the frame again. A frame can be shown
// a band of rows at a time as it is drawn (Begin, then Advance as rows are finished), while
// those rows are still in the cache.
class SurfacePresenter {
 public:
  // The whole frame at once. False when the surface cannot be written (locking failed).
  bool Present(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface);

  // A frame of width x height on `surface` (which must stay valid until it is complete): the
  // bars now, the picture as Advance is told its rows are finished.
  void Begin(SDL_Surface& surface, int width, int height);
  // The framebuffer's rows [0, finishedRows) are final: shows every output row they make.
  bool Advance(const std::uint32_t* pixels, int finishedRows);
  // Every output row of the frame begun last has been shown.
  bool Complete() const { return surface_ && done_ >= outHeight_; }
  // Forgets the frame begun (the surface may be gone).
  void Reset() { surface_ = nullptr; }

  // On a surface that already shows the frame before (same surface, same sizes), shows again
  // only the output rows that the framebuffer's rows [y, y + rows) reach; the bars and the other
  // rows stay. `shown` gets the surface rows written (for updating just those on screen). False
  // when the surface cannot be written.
  bool PresentRows(const std::uint32_t* pixels, int width, int height, SDL_Surface& surface, int y, int rows,
                   int& shownY, int& shownRows);

 private:
  // Where the picture goes on the surface (outX_ ... outHeight_).
  void Place(SDL_Surface& surface, int width, int height);
  // Scales output rows [from, to) of the frame placed last.
  bool Scale(const std::uint32_t* pixels, int from, int to);

  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  int outX_ = 0, outY_ = 0, outWidth_ = 0, outHeight_ = 0;
  int done_ = 0;  // output rows shown
  std::vector<std::uint32_t> scaled_;  // for surfaces not laid out as 4 bytes R, G, B or B, G, R
};

}  // namespace sdl
