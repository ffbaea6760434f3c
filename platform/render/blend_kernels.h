#pragma once
#include <cstddef>
#include <cstdint>

namespace render::kernels {

// dst = src OVER dst for premultiplied pixels (RGBA as pixel.h): per channel
// src + dst * (255 - src alpha) / 255, rounded and saturated as pixman's OVER does. Runs of
// clear source pixels leave dst untouched and opaque ones are copied (x86-64 SSE2).
void OverPremultiplied(std::uint32_t* dst, const std::uint32_t* src, std::size_t count);

}  // namespace render::kernels
