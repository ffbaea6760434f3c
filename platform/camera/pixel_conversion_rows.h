#pragma once
#include <cstdint>

#include "platform/host/cpu_features.h"

// One row of a video-range BT.601 camera picture into RGBA pixels (R, G, B, A bytes, alpha 255)
// and its full-range luminance, both in one pass: the luminance is 1.164 (Y - 16) from the Y
// samples themselves, which is 0.299 R + 0.587 G + 0.114 B of the unclamped colour. Every
// variant uses the same integer arithmetic (6 fractional bits), so they agree to the bit.
namespace camera::kernels {

// `yuyv` holds width / 2 pairs Y0 U Y1 V; width is even.
using YuyvRowFn = void (*)(const std::uint8_t* yuyv, int width, std::uint32_t* rgba, std::uint8_t* luma);
// `y` holds width samples, `uv` (width + 1) / 2 pairs U V, each shared by two pixels.
using Nv12RowFn = void (*)(const std::uint8_t* y, const std::uint8_t* uv, int width, std::uint32_t* rgba,
                           std::uint8_t* luma);

const host::CpuVariants<YuyvRowFn>& YuyvRowVariants();
const host::CpuVariants<Nv12RowFn>& Nv12RowVariants();
// The variants the converter runs (host::ChosenCpuLevel) and their level's name.
YuyvRowFn YuyvRow();
Nv12RowFn Nv12Row();
const char* PixelConversionVersion();

}  // namespace camera::kernels
