/*
 * Turns the bytes of a PNG or JPEG into an RGBA texture, or into nullopt with a reason.
 * LoadImageFile reads a file and hands its bytes to DecodeImage, which picks the decoder. Both
 * decoders take the size from the header and hold it against the limits before they allocate the
 * texture and decode straight into its pixels. Failures leave through Fail, and the library
 * handles sit in unique_ptrs, so an early return releases them.
 */
#include "platform/render/image_file.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

#include "platform/host/log.h"

namespace render {
namespace {

// Bounds the encoded file, not the decoded picture; bytes passed directly to DecodeImage are not
// held to it.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// With a null `error` the reason is dropped. Success never writes to `error`, so text from an
// earlier call stays there.
std::optional<ui::Texture> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

std::string PixelsText(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Never rounds: 40'000'000 reads "40 megapixels", 1'500'000 reads "1500000 pixels".
std::string MegapixelsText(std::int64_t pixels) {
  if (pixels % 1'000'000 == 0) return std::to_string(pixels / 1'000'000) + " megapixels";
  return std::to_string(pixels) + " pixels";
}

std::optional<ui::Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error, std::int64_t maxPixels) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return Fail(error, "out of memory");
  // Set before the header is read, so that spng itself refuses an oversized width or height.
  spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
  spng_set_chunk_limits(ctx.get(), 1u << 20, 8u << 20);
  // Each later step runs only while rc is 0, so the message names the first failure.
  int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
  std::size_t size = 0;
  if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (rc != 0) return Fail(error, std::string("PNG: ") + spng_strerror(rc));
  // The side limits alone would let through 16384 x 16384, some 268 million pixels. A picture of
  // exactly `maxPixels` passes.
  if (static_cast<std::int64_t>(ihdr.width) * ihdr.height > maxPixels)
    return Fail(error, "PNG: " + PixelsText(ihdr.width, ihdr.height) + " pixels, more than the " +
                           MegapixelsText(maxPixels) + " a picture may have");
  ui::Texture picture(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  // spng writes `size` bytes into the texture, so the two sizes must agree.
  if (size != picture.Pixels().size_bytes()) return Fail(error, "PNG: unexpected decoded size");
  rc = spng_decode_image(ctx.get(), picture.Pixels().data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) return Fail(error, std::string("PNG: ") + spng_strerror(rc));
  picture.MarkChanged();
  return picture;
}

// The largest of TurboJPEG's scaling factors (up to 1) that brings the picture within
// `maxPixels`; false when even the smallest does not.
bool FitScale(int& width, int& height, std::int64_t maxPixels) {
  if (static_cast<std::int64_t>(width) * height <= maxPixels) return true;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int bestW = 0, bestH = 0;
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;
    const int w = TJSCALED(width, f), h = TJSCALED(height, f);
    // For 8000 x 6000 and a limit of 40 million, 1/1 gives 48 million and fails; 7/8 gives 7000 x
    // 5250, 36.75 million, and wins.
    if (static_cast<std::int64_t>(w) * h <= maxPixels && static_cast<std::int64_t>(w) * h > static_cast<std::int64_t>(bestW) * bestH) {
      bestW = w;
      bestH = h;
    }
  }
  // Width and height are still untouched here, so the caller's message names the full size.
  if (bestW <= 0 || bestH <= 0) return false;
  width = bestW;
  height = bestH;
  return true;
}

std::optional<ui::Texture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error, std::int64_t maxPixels) {
  std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
  if (!tj) return Fail(error, "JPEG: no decoder");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return Fail(error, std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  }
  // Tested on the unscaled size: 20000 x 1000 is refused for its width although its pixel count is
  // within the default limit.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    return Fail(error, "JPEG: picture too large");
  }
  const int fullWidth = width, fullHeight = height;
  if (!FitScale(width, height, maxPixels))
    return Fail(error, "JPEG: " + PixelsText(width, height) + " pixels, more than the " + MegapixelsText(maxPixels) +
                           " a picture may have");
  if (width != fullWidth)
    host::Log("Picture of " + PixelsText(fullWidth, fullHeight) + " pixels decoded at " + PixelsText(width, height) +
              " (at most " + MegapixelsText(maxPixels) + ")");
  // Must have the size FitScale chose: tjDecompress2 derives its scaling factor from the width and
  // height it is given.
  ui::Texture picture(width, height);
  // TJFLAG_STOPONWARNING: a truncated or damaged stream is refused, not shown half grey.
  if (tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                    reinterpret_cast<unsigned char*>(picture.Pixels().data()), width, width * 4, height,
                    TJPF_RGBA, TJFLAG_STOPONWARNING) != 0) {
    return Fail(error, std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  }
  picture.MarkChanged();
  return picture;
}

}  // namespace

std::optional<ui::Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error, std::int64_t maxPixels) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    return DecodePng(bytes, error, maxPixels);
  // The length test comes first, so short or empty input is never read past its end and falls
  // through to the refusal.
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodeJpeg(bytes, error, maxPixels);
  return Fail(error, "neither a PNG nor a JPEG file");
}

std::optional<ui::Texture> LoadImageFile(const std::string& path, std::string* error, host::FileLinks links) {
  std::string bytes, why;
  if (host::ReadRegularFile(path, kMaxFileBytes, bytes, why, links) != host::ReadStatus::kOk)
    return Fail(error, "cannot read " + path + " (" + why + ")");
  auto picture = DecodeImage(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
  // DecodeImage reports into the local `why`, so the path can be put in front, as in "a.jpg: JPEG:
  // picture too large".
  if (!picture) return Fail(error, path + ": " + why);
  return picture;
}

}  // namespace render
