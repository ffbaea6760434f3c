#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/host/log.h"

namespace audio {
namespace {

// The data chunk's size field is 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;

void Put16(unsigned char*& p, std::uint32_t v) {
  *p++ = static_cast<unsigned char>(v);
  *p++ = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char*& p, std::uint32_t v) {
  Put16(p, v & 0xFFFFu);
  Put16(p, v >> 16);
}
void PutTag(unsigned char*& p, const char* tag) {
  std::memcpy(p, tag, 4);
  p += 4;
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_) Close();
}

bool WavWriter::Open(const std::string& path, int channels, int rate, Format format) {
  if (file_) Close();
  path_ = path;
  partPath_ = path + ".part";
  channels_ = std::max(1, channels);
  rate_ = std::max(1, rate);
  format_ = format;
  frames_ = 0;
  failed_ = false;
  full_ = false;
  file_ = std::fopen(partPath_.c_str(), "wb");
  if (!file_) {
    host::Log("WavWriter: cannot create \"" + partPath_ + "\"");
    return false;
  }
  if (!WriteHeader()) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(partPath_.c_str());
    host::Log("WavWriter: cannot write \"" + partPath_ + "\"");
    return false;
  }
  return true;
}

bool WavWriter::WriteHeader() {
  const bool pcm = format_ == Format::Pcm16;
  const std::uint32_t bytesPerSample = pcm ? 2 : 4;
  const std::uint32_t blockAlign = bytesPerSample * static_cast<std::uint32_t>(channels_);
  const std::uint64_t dataBytes = frames_ * blockAlign;
  const std::uint32_t data32 = static_cast<std::uint32_t>(std::min(dataBytes, kMaxDataBytes));
  unsigned char header[58];
  unsigned char* p = header;
  // Float data needs the longer format chunk and a fact chunk.
  const std::uint32_t fmtSize = pcm ? 16 : 18;
  const std::uint32_t headerSize = pcm ? 44 : 58;
  PutTag(p, "RIFF");
  Put32(p, headerSize - 8 + data32);
  PutTag(p, "WAVE");
  PutTag(p, "fmt ");
  Put32(p, fmtSize);
  Put16(p, pcm ? 1 : 3);
  Put16(p, static_cast<std::uint32_t>(channels_));
  Put32(p, static_cast<std::uint32_t>(rate_));
  Put32(p, static_cast<std::uint32_t>(rate_) * blockAlign);
  Put16(p, blockAlign);
  Put16(p, bytesPerSample * 8);
  if (!pcm) {
    Put16(p, 0);
    PutTag(p, "fact");
    Put32(p, 4);
    Put32(p, static_cast<std::uint32_t>(std::min<std::uint64_t>(frames_, 0xFFFFFFFFu)));
  }
  PutTag(p, "data");
  Put32(p, data32);
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header, 1, headerSize, file_) == headerSize;
}

void WavWriter::Write(const float* interleaved, int frames) {
  if (!file_ || failed_ || full_ || frames <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
  const std::uint64_t blockAlign = (format_ == Format::Pcm16 ? 2u : 4u) * static_cast<unsigned>(channels_);
  if ((frames_ + static_cast<std::uint64_t>(frames)) * blockAlign > kMaxDataBytes) {
    host::Log("WavWriter: \"" + path_ + "\" reached the largest WAV size; the rest is dropped");
    full_ = true;
    return;
  }
  bool ok;
  if (format_ == Format::Pcm16) {
    unsigned char buffer[4096];
    std::size_t done = 0;
    ok = true;
    while (ok && done < count) {
      const std::size_t n = std::min(count - done, sizeof buffer / 2);
      unsigned char* p = buffer;
      for (std::size_t i = 0; i < n; ++i) {
        const float v = std::clamp(interleaved[done + i], -1.0f, 1.0f);
        const auto s = static_cast<std::int16_t>(std::lrintf(v * 32767.0f));
        Put16(p, static_cast<std::uint16_t>(s));
      }
      ok = std::fwrite(buffer, 2, n, file_) == n;
      done += n;
    }
  } else {
    // Little-endian hosts only (the targets of this program): floats go out as they are.
    ok = std::fwrite(interleaved, sizeof(float), count, file_) == count;
  }
  if (!ok) {
    host::Log("WavWriter: cannot write \"" + partPath_ + "\"");
    failed_ = true;
    return;
  }
  frames_ += static_cast<std::uint64_t>(frames);
}

bool WavWriter::Close() {
  if (!file_) return false;
  bool ok = !failed_ && WriteHeader() && std::fflush(file_) == 0;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(partPath_, path_, ec);
    ok = !ec;
  }
  if (!ok) {
    host::Log("WavWriter: cannot finish \"" + path_ + "\"");
    std::remove(partPath_.c_str());
  }
  return ok;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, WavWriter::Format format) {
  WavWriter w;
  if (!w.Open(path, clip.Channels(), clip.Frequency(), format)) return false;
  w.Write(clip.Data(), clip.Samples());
  return w.Close();
}

}  // namespace audio
