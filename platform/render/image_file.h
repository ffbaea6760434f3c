#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/host/regular_file.h"
#include "platform/ui/texture.h"

namespace render {

// Pictures larger than this on a side are refused, so a hostile header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;
// At most this many pixels are decoded (160 MB of RGBA): a JPEG above it is scaled down on
// decode, by the largest step TurboJPEG offers that fits, with a log line; a PNG is refused.
// Both are told from the header, before any picture is allocated.
inline constexpr std::int64_t kMaxImagePixels = 40'000'000;

// A PNG or JPEG (told by its first bytes) decoded into RGBA, top row first, straight alpha.
// Empty on anything else or a damaged file; `error` then says why.
std::optional<ui::Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                       std::int64_t maxPixels = kMaxImagePixels);
// Reads the whole file (a regular file of at most 64 MiB; a link is followed unless `links`
// says no) and decodes it.
std::optional<ui::Texture> LoadImageFile(const std::string& path, std::string* error = nullptr,
                                         host::FileLinks links = host::FileLinks::kFollow);

}  // namespace render
