#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/host/atomic_file.h"

namespace audio {

// Writes interleaved float frames to a WAV file through host::AtomicFile: a regular file is built
// under a hidden temporary name, its header filled in and the file renamed over `path` by Close,
// so a reader never sees a half-written file and an interrupted or failed run leaves the previous
// file in place. A device or FIFO (/dev/stdout, a pipe) is written as a stream instead: its
// header cannot be filled in afterwards, so the RIFF and data sizes say 0xFFFFFFFF ("until the
// end"), as streamed WAV does.
class WavWriter {
 public:
  enum class Format { Pcm16, Float32 };

  WavWriter() = default;
  // Finishes an open file as Close does.
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (and a log line with the reason) when the file cannot be made.
  bool Open(const std::string& path, int channels, int rate, Format format = Format::Pcm16);
  // Samples beyond [-1, 1] are clipped in the 16-bit format. A failed write is logged once; the
  // rest is dropped and Close fails.
  void Write(const float* interleaved, int frames);
  // Fills in the sizes and makes the file the target; false (and a log line) when that or an
  // earlier write failed, the previous file then unchanged.
  bool Close();
  // From a successful Open until Close, even after a failed write.
  bool IsOpen() const { return open_; }
  // The target is written as a stream (a device or FIFO).
  bool IsStream() const { return file_.IsDirect(); }
  std::uint64_t FramesWritten() const { return frames_; }

 private:
  std::vector<unsigned char> Header(bool streaming) const;
  bool Flush();
  void Fail(const char* what);

  host::AtomicFile file_;
  std::string path_;
  std::vector<unsigned char> buffer_;
  int channels_ = 2;
  int rate_ = 48000;
  Format format_ = Format::Pcm16;
  std::uint64_t frames_ = 0;
  bool open_ = false;
  bool failed_ = false;
  bool full_ = false;  // the 4 GB limit was reached; what came before is kept
};

// Writes a whole clip (the clip tool and tests).
bool WriteWavFile(const std::string& path, const AudioClip& clip,
                  WavWriter::Format format = WavWriter::Format::Pcm16);

}  // namespace audio
