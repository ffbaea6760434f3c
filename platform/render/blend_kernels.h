#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/host/cpu_features.h"

namespace render::kernels {

// dst = src OVER dst for premultiplied pixels (RGBA as pixel.h): per channel
// src + dst * (255 - src alpha) / 255, rounded and saturated as pixman's OVER does. Runs of
// clear source pixels leave dst untouched and opaque ones are copied.
void OverPremultiplied(std::uint32_t* dst, const std::uint32_t* src, std::size_t count);
using OverPremultipliedFn = void (*)(std::uint32_t* dst, const std::uint32_t* src, std::size_t count);
const host::CpuVariants<OverPremultipliedFn>& OverPremultipliedVariants();

// dst = src with alpha set to 255 (an x8b8g8r8 texture laid on an a8b8g8r8 target).
void CopyOpaque(std::uint32_t* dst, const std::uint32_t* src, std::size_t count);
const host::CpuVariants<OverPremultipliedFn>& CopyOpaqueVariants();

}  // namespace render::kernels
