/*
 * Turns float frames into WAV bytes: Open sends out a header, Write converts samples into a buffer
 * that Flush hands to the file, and Close flushes the rest and, for a regular file, writes the
 * header again with the final sizes. Two flags steer what follows Open: failed_ makes Close
 * discard the output, while full_ only stops further frames and still lets Close commit. Write
 * returns nothing, so a caller learns of its failures from Close.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/log.h"

namespace audio {
namespace {

// The data chunk's size field is 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;
// A stream's sizes are not known when its header goes out.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;
// A threshold, not a cap: Write appends all frames of a call before comparing, so the buffer can
// grow past it.
constexpr std::size_t kBufferBytes = 64 * 1024;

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
  if (IsOpen()) Close();
}

bool WavWriter::Open(const std::string& path, int channels, int rate, Format format) {
  if (IsOpen()) Close();
  path_ = path;
  channels_ = std::max(1, channels);
  rate_ = std::max(1, rate);
  format_ = format;
  frames_ = 0;
  failed_ = false;
  full_ = false;
  buffer_.clear();
  if (!file_.Open(path, 0644)) {
    host::Log("WavWriter: cannot create \"" + path_ + "\": " + file_.Error());
    return false;
  }
  // A file's header is written again with the sizes at the end; a stream's is final.
  const std::vector<unsigned char> header = Header(file_.IsDirect());
  if (!file_.Write(header.data(), header.size())) {
    host::Log("WavWriter: cannot write \"" + path_ + "\": " + file_.Error());
    return false;
  }
  open_ = true;
  return true;
}

// The length depends on the format alone, 44 or 58 bytes, so the header Close writes at offset 0
// covers exactly the one from Open, whose sizes were 0 because frames_ was 0.
std::vector<unsigned char> WavWriter::Header(bool streaming) const {
  const bool pcm = format_ == Format::Pcm16;
  const std::uint32_t bytesPerSample = pcm ? 2 : 4;
  const std::uint32_t blockAlign = bytesPerSample * static_cast<std::uint32_t>(channels_);
  const std::uint64_t dataBytes = frames_ * blockAlign;
  const std::uint32_t data32 = static_cast<std::uint32_t>(std::min(dataBytes, kMaxDataBytes));
  // Float data needs the longer format chunk and a fact chunk.
  const std::uint32_t fmtSize = pcm ? 16 : 18;
  const std::uint32_t headerSize = pcm ? 44 : 58;
  std::vector<unsigned char> header(headerSize);
  unsigned char* p = header.data();
  PutTag(p, "RIFF");
  // The RIFF size leaves out its own tag and size field: 192000 bytes of 16-bit data give 36 +
  // 192000 = 192036. The 64 bytes held back in kMaxDataBytes keep this sum, at most 50 more than
  // the data, within 32 bits.
  Put32(p, streaming ? kUnknownSize : headerSize - 8 + data32);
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
    // The extension size, zero: these two bytes make the format chunk 18 long instead of 16.
    Put16(p, 0);
    PutTag(p, "fact");
    Put32(p, 4);
    Put32(p, streaming ? kUnknownSize : static_cast<std::uint32_t>(std::min<std::uint64_t>(frames_, 0xFFFFFFFFu)));
  }
  PutTag(p, "data");
  Put32(p, streaming ? kUnknownSize : data32);
  return header;
}

void WavWriter::Fail(const char* what) {
  if (!failed_) host::Log(std::string("WavWriter: cannot ") + what + " \"" + path_ + "\": " + file_.Error());
  failed_ = true;
}

// The buffer is emptied even when the write fails; failed_ then stops Write and Close from sending
// anything after the gap.
bool WavWriter::Flush() {
  if (buffer_.empty()) return true;
  const bool ok = file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!ok) Fail("write");
  return ok;
}

void WavWriter::Write(const float* interleaved, int frames) {
  if (!IsOpen() || failed_ || full_ || frames <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
  const std::uint64_t blockAlign = (format_ == Format::Pcm16 ? 2u : 4u) * static_cast<unsigned>(channels_);
  // A call that would pass the limit is dropped whole, so the data ends on a frame boundary.
  if ((frames_ + static_cast<std::uint64_t>(frames)) * blockAlign > kMaxDataBytes) {
    host::Log("WavWriter: \"" + path_ + "\" reached the largest WAV size; the rest is dropped");
    full_ = true;
    return;
  }
  if (format_ == Format::Pcm16) {
    for (std::size_t i = 0; i < count; ++i) {
      const float v = std::clamp(interleaved[i], -1.0f, 1.0f);
      // Full scale is 32767 both ways: -1.0 becomes -32767, or 0x8001, stored as 01 80.
      const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrintf(v * 32767.0f)));
      buffer_.push_back(static_cast<unsigned char>(s));
      buffer_.push_back(static_cast<unsigned char>(s >> 8));
    }
  } else {
    // Little-endian hosts only (the targets of this program): floats go out as they are.
    const auto* bytes = reinterpret_cast<const unsigned char*>(interleaved);
    buffer_.insert(buffer_.end(), bytes, bytes + count * sizeof(float));
  }
  if (buffer_.size() >= kBufferBytes && !Flush()) return;
  // Counts frames accepted, including those still in the buffer.
  frames_ += static_cast<std::uint64_t>(frames);
}

bool WavWriter::Close() {
  if (!open_) return false;
  // Cleared first, so a second Close, or the destructor after it, does nothing.
  open_ = false;
  if (!failed_ && Flush() && !file_.IsDirect()) {
    const std::vector<unsigned char> header = Header(false);
    if (!file_.WriteAt(0, header.data(), header.size())) Fail("write");
  }
  if (failed_) {
    const bool stream = file_.IsDirect();
    file_.Discard();
    host::Log("WavWriter: \"" + path_ + "\" " +
              (stream ? "was cut short" : "was not written; any earlier file is unchanged"));
    return false;
  }
  if (!file_.Commit()) {
    host::Log("WavWriter: cannot finish \"" + path_ + "\": " + file_.Error());
    return false;
  }
  if (!file_.Warning().empty()) host::Log("WavWriter: wrote \"" + path_ + "\", but " + file_.Warning());
  return true;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, WavWriter::Format format) {
  WavWriter w;
  if (!w.Open(path, clip.Channels(), clip.Frequency(), format)) return false;
  // Samples() is passed as a frame count; Write multiplies it by the channels.
  w.Write(clip.Data(), clip.Samples());
  return w.Close();
}

}  // namespace audio
