#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace capture {

// JPEG through TurboJPEG, straight from RGBA pixels (the alpha byte is ignored). One encoder per
// thread: it keeps its compressor and an output buffer large enough for any picture it has made,
// so repeated pictures of one size allocate nothing.
class JpegEncoder {
 public:
  JpegEncoder() = default;
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // `quality` 1 to 100, chroma subsampled 4:2:0. The bytes stay valid until the next call; empty
  // on a zero-sized picture or a failure (Error() says why).
  std::span<const std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                       int quality = 90);
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;  // tjhandle
  unsigned char* buffer_ = nullptr;
  unsigned long capacity_ = 0;
  std::string error_;
};

}  // namespace capture
