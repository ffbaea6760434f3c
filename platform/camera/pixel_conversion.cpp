/*
 * Turns raw camera buffers into frames that hold RGBA pixels and a luminance plane. The
 * converter's methods check size and length first and return false before touching the frame when
 * these don't fit. The YUYV and NV12 paths then size the frame and run a row kernel that writes
 * pixels and luminance together. The MJPEG path lets TurboJPEG write the pixels and derives the
 * luminance from them in a second pass, FillLuminance. Only that path uses the converter's one
 * piece of state, a decoder handle that the destructor frees.
 */
#include "platform/camera/pixel_conversion.h"

#include <libyuv/convert_from_argb.h>
#include <turbojpeg.h>

#include <algorithm>

#include "platform/camera/pixel_conversion_rows.h"
#include "platform/render/image_file.h"

namespace camera {
namespace {

bool SaneSize(int width, int height) {
  return width > 0 && height > 0 && width <= render::kMaxImageSide && height <= render::kMaxImageSide;
}

}  // namespace

void FillLuminance(Frame& frame) {
  const std::size_t n = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  // A negative side has become a huge value in n, so the signs are tested before n sizes anything.
  // On a refusal the luminance stays as it was.
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < n) return;
  frame.luma.resize(n);
  // libyuv's "ABGR" is R, G, B, A in memory; J400 is full-range luminance.
  libyuv::ABGRToJ400(frame.Bytes(), frame.width * 4, frame.luma.data(), frame.width, frame.width, frame.height);
}

PixelConverter::PixelConverter() = default;

PixelConverter::~PixelConverter() {
  if (jpeg_) tjDestroy(static_cast<tjhandle>(jpeg_));
}

bool PixelConverter::Yuyv(const std::uint8_t* data, std::size_t bytes, int stride, int width, int height,
                          Frame& out) {
  // Two pixels share four bytes, so the width must be even and a row takes at least width * 2
  // bytes: 640 pixels need a stride of 1280 or more. Padding beyond that is skipped, as rows are
  // found by stride.
  if (!data || !SaneSize(width, height) || width % 2 != 0 || stride < width * 2) return false;
  if (bytes < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) return false;
  out.Size(width, height);
  const kernels::YuyvRowFn row = kernels::YuyvRow();
  const std::size_t w = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * w;
    row(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), width,
        reinterpret_cast<std::uint32_t*>(out.pixels.data() + at), out.luma.data() + at);
  }
  out.opaque = true;
  return true;
}

bool PixelConverter::Nv12(const std::uint8_t* data, std::size_t bytes, int stride, int width, int height,
                          Frame& out) {
  // An odd width still has a whole U V pair for its last pixel.
  if (!data || !SaneSize(width, height) || stride < (width + 1) / 2 * 2) return false;
  const std::size_t luma = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The U V rows follow the Y rows directly and share their stride. Five picture rows have three U
  // V rows, which y / 2 below visits as 0, 0, 1, 1, 2.
  const std::size_t chroma = static_cast<std::size_t>(stride) * static_cast<std::size_t>((height + 1) / 2);
  if (bytes < luma + chroma) return false;
  out.Size(width, height);
  const kernels::Nv12RowFn row = kernels::Nv12Row();
  const std::size_t w = static_cast<std::size_t>(width), s = static_cast<std::size_t>(stride);
  for (int y = 0; y < height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * w;
    row(data + static_cast<std::size_t>(y) * s, data + luma + static_cast<std::size_t>(y / 2) * s, width,
        reinterpret_cast<std::uint32_t*>(out.pixels.data() + at), out.luma.data() + at);
  }
  out.opaque = true;
  return true;
}

bool PixelConverter::Mjpeg(const std::uint8_t* data, std::size_t bytes, Frame& out, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!data || bytes < 4) return fail("empty frame");
  // Created by the first MJPEG frame that gets here. After a failed creation the handle stays
  // null, so the next frame tries again.
  if (!jpeg_) jpeg_ = tjInitDecompress();
  if (!jpeg_) return fail("no JPEG decoder");
  auto* tj = static_cast<tjhandle>(jpeg_);
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(bytes), &width, &height, &subsampling,
                          &colorspace) != 0)
    return fail(tjGetErrorStr2(tj));
  if (!SaneSize(width, height)) return fail("picture size out of range");
  const int previousWidth = out.width, previousHeight = out.height;
  out.Size(width, height);
  // Stopping on warnings refuses truncated and damaged streams instead of showing them half grey.
  if (tjDecompress2(tj, data, static_cast<unsigned long>(bytes), out.Bytes(), width, width * 4, height, TJPF_RGBA,
                    TJFLAG_STOPONWARNING | TJFLAG_FASTDCT) != 0) {
    // Only the dimensions go back; the decoder may already have overwritten pixels.
    out.Size(previousWidth, previousHeight);
    return fail(tjGetErrorStr2(tj));
  }
  FillLuminance(out);
  out.opaque = true;  // decoded into RGBA with alpha 255
  return true;
}

}  // namespace camera
