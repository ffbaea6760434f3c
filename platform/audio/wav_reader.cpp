/*
 * Turns a RIFF WAVE file into a clip of interleaved float samples. LoadWavClip reads the file and
 * passes its bytes to DecodeWav, which walks the chunks, has ParseFormat check the format, and
 * converts the data sample by sample with Decode. Decode relies on the format having passed
 * ParseFormat, and the size limits are checked before the sample buffer is allocated. Refusals go
 * through Refuse, which logs the reason and returns null.
 */
#include "platform/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/host/log.h"
#include "platform/host/regular_file.h"

namespace audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by the extensible sub-format ids (the first two bytes hold the format code).
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Builds the little-endian value byte by byte, so p needs no alignment: 80 BB 00 00 gives 48000.
// Each byte is widened first because shifting a promoted int by 24 could overflow.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Reads the format chunk; returns a reason when it is not one we play.
std::optional<std::string> ParseFormat(std::span<const std::uint8_t> c, Format& f) {
  if (c.size() < 16) return "format chunk too short";
  f.code = U16(&c[0]);
  f.channels = U16(&c[2]);
  // Capped before the cast so that a huge rate cannot turn negative; the range check below then
  // refuses it.
  f.rate = static_cast<int>(std::min<std::uint32_t>(U32(&c[4]), 0x7FFFFFFF));
  f.blockAlign = U16(&c[12]);
  f.bits = U16(&c[14]);
  if (f.code == kFormatExtensible) {
    // The 40 bytes are the 16 common ones, a 2-byte extension size and the 22-byte extension,
    // whose sub-format id fills bytes 24 to 39.
    if (c.size() < 40 || U16(&c[16]) < 22) return "extensible format chunk too short";
    if (std::memcmp(&c[26], kSubFormatTail, sizeof kSubFormatTail) != 0)
      return "unknown extensible sub-format";
    // From here on an extensible file is treated like a plain one with the same code.
    f.code = U16(&c[24]);
  }
  if (f.code != kFormatPcm && f.code != kFormatFloat)
    return "unsupported sample format " + std::to_string(f.code);
  if (f.channels < 1 || f.channels > 2)
    return "unsupported channel count " + std::to_string(f.channels);
  if (f.rate < 1000 || f.rate > 384000) return "unsupported sample rate " + std::to_string(f.rate);
  const bool pcmOk = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floatOk = f.code == kFormatFloat && f.bits == 32;
  if (!pcmOk && !floatOk) return "unsupported bits per sample " + std::to_string(f.bits);
  // 16-bit stereo must give 4. This also guarantees a nonzero block size for the division in
  // DecodeWav, and samples packed without gaps.
  if (f.blockAlign != f.channels * f.bits / 8) return "block size does not match the format";
  return std::nullopt;
}

float Decode(const std::uint8_t* p, const Format& f) {
  if (f.code == kFormatFloat) {
    const std::uint32_t bits = U32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // A NaN or an infinity would poison every mix it touches.
    if (std::isnan(v)) return 0.0f;
    // Finite values pass unchanged, even beyond -1 to 1.
    return std::isfinite(v) ? v : (v > 0 ? 1.0f : -1.0f);
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the sample's sign bit becomes the
      // word's; shifting back by 8 then extends it. FF FF FF becomes -1, not 16777215.
      const std::int32_t v = static_cast<std::int32_t>(
          (static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
          (static_cast<std::uint32_t>(p[2]) << 24));
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    // ParseFormat leaves only 32-bit PCM for this case.
    default:
      return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
  }
}

// A chunk's tag as it may appear in a log line: it comes from the file.
std::string TagText(const std::uint8_t* tag) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = tag[i];
    // Quotes and backslashes are escaped too, so the tag cannot close the quotes around it or
    // imitate an escape. A newline byte is written as \x0a.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  return text;
}

std::shared_ptr<AudioClip> Refuse(const std::string& source, const std::string& reason) {
  host::Log("AudioClip: cannot load \"" + source + "\": " + reason);
  return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                     const std::string& source, std::size_t maxDecodedBytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Refuse(source, "not a RIFF WAVE file");
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  std::size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* head = bytes.data() + at;
    std::size_t size = U32(head + 4);
    at += 8;
    const bool isData = std::memcmp(head, "data", 4) == 0;
    if (isData && size == 0xFFFFFFFFu) size = bytes.size() - at;  // a stream: to the end
    // Compares with the bytes remaining, since adding size to at could overflow where size_t is 32
    // bits.
    if (size > bytes.size() - at)
      return Refuse(source, "chunk '" + TagText(head) + "' runs past the end of the file");
    const std::span<const std::uint8_t> body = bytes.subspan(at, size);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      Format f;
      if (auto reason = ParseFormat(body, f)) return Refuse(source, *reason);
      format = f;
    } else if (isData) {
      data = body;
      haveData = true;
      // The first data chunk ends the walk, so a format chunk after it is not seen.
      break;
    }
    // A chunk of 5 bytes takes up 6. If the last pad byte is absent, at ends one past the file and
    // the loop stops.
    at += size + (size & 1u);  // chunks are padded to an even size
  }
  if (!format) return Refuse(source, "no format chunk before the data");
  if (!haveData) return Refuse(source, "no data chunk");

  const std::size_t frameBytes = static_cast<std::size_t>(format->blockAlign);
  // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
  const std::size_t frames = data.size() / frameBytes;
  if (frames > 0x7FFFFFFF) return Refuse(source, "too many samples");
  // Dividing the limit avoids an overflow that multiplying the frame count could cause. A limit of
  // 16 MiB allows 2097152 stereo frames.
  if (frames > maxDecodedBytes / sizeof(float) / static_cast<std::size_t>(format->channels))
    return Refuse(source, "too long to decode (" + std::to_string(frames) + " frames; at most " +
                              std::to_string(maxDecodedBytes >> 20) + " MiB of samples)");
  const std::size_t bytesPerSample = static_cast<std::size_t>(format->bits / 8);
  std::vector<float> samples(frames * static_cast<std::size_t>(format->channels));
  // Samples are converted in file order, which keeps the channels interleaved.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = Decode(data.data() + i * bytesPerSample, *format);
  return AudioClip::FromSamples(std::move(name), format->channels, format->rate,
                                std::move(samples));
}

std::shared_ptr<AudioClip> LoadWavClip(const std::string& path) {
  // Installed clips: a link is followed, but only to a regular file within the size limit.
  std::string bytes, why;
  switch (host::ReadRegularFile(path, kMaxWavBytes, bytes, why, host::FileLinks::kFollow)) {
    case host::ReadStatus::kOk:
      break;
    case host::ReadStatus::kTooLarge:
      return Refuse(path, "file too large");
    case host::ReadStatus::kMissing:
      return Refuse(path, "cannot read the file");
    default:
      return Refuse(path, "cannot read the file (" + why + ")");
  }
  // The clip is named after the file without folder or extension, "BG_Z1" for "music/BG_Z1.wav",
  // while log lines give the full path.
  return DecodeWav(std::filesystem::path(path).stem().string(),
                   std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   path);
}

}  // namespace audio
