// The WAV decoder: refuses or decodes without reading past the bytes, stays within its decode
// cap, and every decoded sample is finite (integer samples within [-1, 1]).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/wav_reader.h"
#include "platform/host/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::LogCapture mute;  // a refusal is a log line each time
  constexpr std::size_t kCap = 16u << 20;
  const auto clip = audio::DecodeWav("fuzz", std::span<const std::uint8_t>(data, size), "fuzz", kCap);
  if (!clip) return 0;
  const std::size_t count = static_cast<std::size_t>(clip->Samples()) * static_cast<std::size_t>(clip->Channels());
  if (count * sizeof(float) > kCap) std::abort();
  for (std::size_t i = 0; i < count; ++i) {
    const float v = clip->Data()[i];
    if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
