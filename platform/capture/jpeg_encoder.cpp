/*
 * Compresses RGBA rows to JPEG with TurboJPEG, keeping the compressor and the output buffer
 * between calls and returning a view into that buffer.
 */
#include "platform/capture/jpeg_encoder.h"

#include <turbojpeg.h>

namespace capture {

JpegEncoder::~JpegEncoder() {
  if (buffer_) tjFree(buffer_);
  if (handle_) tjDestroy(handle_);
}

std::span<const std::uint8_t> JpegEncoder::Encode(const std::uint8_t* rgba, int width, int height,
                                                  std::size_t stride, int quality) {
  error_.clear();
  if (!rgba || width <= 0 || height <= 0) {
    error_ = "empty picture";
    return {};
  }
  // The compressor is made on the first use; if that fails, the next call tries again.
  if (!handle_ && !(handle_ = tjInitCompress())) {
    error_ = tjGetErrorStr2(nullptr);
    return {};
  }
  // The worst case for this size, so the library never reallocates (or frees) our buffer.
  const unsigned long need = tjBufSize(width, height, TJSAMP_420);
  if (need == static_cast<unsigned long>(-1)) {
    error_ = tjGetErrorStr2(handle_);
    return {};
  }
  if (need > capacity_) {
    if (buffer_) tjFree(buffer_);
    buffer_ = tjAlloc(static_cast<int>(need));
    // The capacity falls to 0 with a failed allocation, so the next call does not take the missing
    // buffer for a usable one.
    capacity_ = buffer_ ? need : 0;
    if (!buffer_) {
      error_ = "out of memory";
      return {};
    }
  }
  // Goes in as the room available and comes back as the number of bytes written.
  unsigned long size = capacity_;
  const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (tjCompress2(handle_, rgba, width, static_cast<int>(stride), height, TJPF_RGBX, &buffer_, &size,
                  TJSAMP_420, q, TJFLAG_NOREALLOC) != 0) {
    error_ = tjGetErrorStr2(handle_);
    return {};
  }
  return {buffer_, size};
}

}  // namespace capture
