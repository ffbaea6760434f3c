/*
 * Loads a picture by reading the file into memory, recognising PNG or JPEG from the leading bytes
 * and decoding into an RGBA texture. Both decoders check the header's dimensions before allocating
 * the texture, then write straight into its pixels. Failures pass through Fail as an empty result
 * with a reason, to which LoadImageFile adds the path.
 */
#include "platform/render/image_file.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace render {
namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;

// Lets a failing step report and return in one statement; a null error simply drops the reason.
std::optional<ui::Texture> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

std::optional<ui::Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return Fail(error, "out of memory");
  // Must come before the header is read, so that an oversized picture already fails at
  // spng_get_ihdr.
  spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
  spng_set_chunk_limits(ctx.get(), 1u << 20, 8u << 20);
  // Each later step runs only while rc is 0, so the single check below reports the first error.
  int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
  std::size_t size = 0;
  if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (rc != 0) return Fail(error, std::string("PNG: ") + spng_strerror(rc));
  ui::Texture picture(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  // The decoder writes size bytes into the texture, so the two must agree: 100 x 50 pixels need
  // 20000 bytes at 4 each.
  if (size != picture.Pixels().size_bytes()) return Fail(error, "PNG: unexpected decoded size");
  // SPNG_DECODE_TRNS applies the PNG's transparency chunk, so palette or colour-key transparency
  // ends up in the alpha channel.
  rc = spng_decode_image(ctx.get(), picture.Pixels().data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) return Fail(error, std::string("PNG: ") + spng_strerror(rc));
  picture.MarkChanged();
  return picture;
}

std::optional<ui::Texture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
  std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
  if (!tj) return Fail(error, "JPEG: no decoder");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return Fail(error, std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  }
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    return Fail(error, "JPEG: picture too large");
  }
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

std::optional<ui::Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is tested before the bytes are compared, so empty or very short input falls through
  // to the last error.
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return DecodePng(bytes, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, error);
  return Fail(error, "neither a PNG nor a JPEG file");
}

std::optional<ui::Texture> LoadImageFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + path);
  std::vector<std::uint8_t> bytes;
  char buffer[1 << 16];
  // The final read usually comes up short and fails, but gcount still reports its bytes. A file of
  // 100000 bytes arrives as 65536 and 34464, then a count of 0 ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Tested after each block, so an oversized file is given up at most one buffer past the limit;
    // exactly 64 MiB still passes.
    if (bytes.size() > kMaxFileBytes) return Fail(error, path + " is larger than 64 MiB");
  }
  // Separates a real read error from the normal end of file, which also stops the loop.
  if (in.bad()) return Fail(error, "cannot read " + path);
  std::string why;
  auto picture = DecodeImage(bytes, &why);
  if (!picture) return Fail(error, path + ": " + why);
  return picture;
}

}  // namespace render
