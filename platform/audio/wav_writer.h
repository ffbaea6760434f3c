#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/audio_clip.h"

namespace audio {

// Writes interleaved float frames to a WAV file. The file is built under "<path>.part" and
// renamed to `path` by Close, so a reader never sees a half-written file and an interrupted
// run leaves the previous file in place.
class WavWriter {
 public:
  enum class Format { Pcm16, Float32 };

  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (and a log line) when the file cannot be made.
  bool Open(const std::string& path, int channels, int rate, Format format = Format::Pcm16);
  // Samples beyond [-1, 1] are clipped in the 16-bit format.
  void Write(const float* interleaved, int frames);
  // Fills in the sizes, flushes and renames; false (and a log line) when that fails.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t FramesWritten() const { return frames_; }

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  std::string path_, partPath_;
  int channels_ = 2;
  int rate_ = 48000;
  Format format_ = Format::Pcm16;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
  bool full_ = false;  // the 4 GB limit was reached; what came before is kept
};

// Writes a whole clip (the clip tool and tests).
bool WriteWavFile(const std::string& path, const AudioClip& clip,
                  WavWriter::Format format = WavWriter::Format::Pcm16);

}  // namespace audio
