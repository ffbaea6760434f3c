#pragma once
#include <array>
#include <cstdint>

// The built-in camera's wall from its brightness: one byte a pixel in, opaque RGBA out.
namespace camera::kernels {

// out = level times tint / 256 a channel (tint R, G, B in 0..256), rounded; alpha opaque.
using ExpandTintedFn = void (*)(const std::uint8_t* level, std::uint32_t* out, int count,
                                const std::array<std::uint16_t, 3>& tint);
void ExpandTintedGeneric(const std::uint8_t* level, std::uint32_t* out, int count, const std::array<std::uint16_t, 3>& tint);
void ExpandTintedAvx2(const std::uint8_t* level, std::uint32_t* out, int count, const std::array<std::uint16_t, 3>& tint);
ExpandTintedFn ExpandTinted();

}  // namespace camera::kernels
