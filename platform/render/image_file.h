#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/texture.h"

namespace render {

// Pictures larger than this on a side are refused, so a hostile header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;

// A PNG or JPEG (told by its first bytes) decoded into RGBA, top row first, straight alpha.
// Empty on anything else or a damaged file; `error` then says why.
std::optional<ui::Texture> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Reads the whole file (at most 64 MiB) and decodes it.
std::optional<ui::Texture> LoadImageFile(const std::string& path, std::string* error = nullptr);

}  // namespace render
