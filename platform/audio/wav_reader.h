#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/audio_clip.h"

namespace audio {

// WAV decoding: PCM of 8, 16, 24 or 32 bits and IEEE float of 32 bits, one or two channels,
// plain or extensible format header. A file that is not such a WAV is refused: the result is
// null and one line is logged, "AudioClip: cannot load \"<source>\": <reason>".

// Loads a file; the clip is named after the file name without its extension.
std::shared_ptr<AudioClip> LoadWavClip(const std::string& path);
// Largest file the loader reads (a WAV clip of a few minutes is far below).
inline constexpr std::uintmax_t kMaxWavBytes = 512u * 1024u * 1024u;
// Largest decoded clip, in bytes of float samples: an 8-bit file would otherwise grow fourfold.
inline constexpr std::size_t kMaxDecodedWavBytes = 512u * 1024u * 1024u;

// Decodes bytes already in memory; `source` names them in the log line. A data chunk whose size
// is 0xFFFFFFFF (a stream written before its length was known) runs to the end of the bytes.
// Float samples that are NaN decode as 0, infinities as -1 or 1.
std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                     const std::string& source,
                                     std::size_t maxDecodedBytes = kMaxDecodedWavBytes);

}  // namespace audio
