#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera/frame.h"

namespace camera {

// Turns a camera's raw buffers into RGBA frames: packed YUYV and two-plane NV12 (video-range
// BT.601, as webcams send them) a row at a time in one pass, the luminance taken from the Y
// samples, and MJPEG through TurboJPEG. One per capture thread: it keeps its decoder between
// frames. A buffer that is too
// short for its size, or a damaged JPEG, is refused (false); the frame then holds nothing to show.
class PixelConverter {
 public:
  PixelConverter();
  ~PixelConverter();
  PixelConverter(const PixelConverter&) = delete;
  PixelConverter& operator=(const PixelConverter&) = delete;

  bool Yuyv(const std::uint8_t* data, std::size_t bytes, int stride, int width, int height, Frame& out);
  bool Nv12(const std::uint8_t* data, std::size_t bytes, int stride, int width, int height, Frame& out);
  // The picture's own size comes from the JPEG header; `error` says why a frame was refused.
  bool Mjpeg(const std::uint8_t* data, std::size_t bytes, Frame& out, std::string* error = nullptr);

 private:
  void* jpeg_ = nullptr;               // TurboJPEG decoder
};

}  // namespace camera
