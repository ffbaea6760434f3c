#pragma once
#include <cstdint>

#include "platform/host/math_types.h"

// Pixels are 32-bit words whose bytes in memory are R, G, B, A (little-endian word:
// A<<24 | B<<16 | G<<8 | R), the layout of host::Color32 and of pixman's a8b8g8r8.
namespace render {

inline constexpr std::uint32_t Pack(host::Color32 c) {
  return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

inline constexpr host::Color32 Unpack(std::uint32_t p) {
  return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
          static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
}

inline constexpr std::uint32_t kAlphaMask = 0xff000000u;

// Integer luminance with the 0.299 / 0.587 / 0.114 weights in 8-bit fixed point; the fused
// effect pass and its reference both use this exact formula.
inline constexpr std::uint32_t Luma8(std::uint32_t p) {
  return (77u * (p & 0xffu) + 150u * ((p >> 8) & 0xffu) + 29u * ((p >> 16) & 0xffu) + 128u) >> 8;
}

// Integer rectangle in framebuffer pixels: x from the left, y from the top.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

}  // namespace render
