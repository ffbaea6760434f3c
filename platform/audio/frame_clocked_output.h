#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/wav_writer.h"

namespace audio {

// Renders on the main thread, frame by frame: each frame mixes round(seconds x 48 kHz) frames,
// the fraction carried on so the total never drifts from the summed frame time.
class FrameClockedOutput : public AudioOutput {
 public:
  bool Start(Mixer& mixer) override;
  void Stop() override;
  void OnFrame(float realSeconds) override;
  // Mixes exactly `frames` frames now (tests, tools).
  void RenderFrames(long long frames);

 protected:
  virtual void Consume(const float* interleaved, int frames) = 0;

 private:
  static constexpr int kBlock = 1024;
  Mixer* mixer_ = nullptr;
  double carry_ = 0;
  std::vector<float> block_ = std::vector<float>(kBlock * 2);
};

// Mixes and drops the sound: voices advance and end as they would on a device.
class SilentOutput final : public FrameClockedOutput {
 public:
  const char* Kind() const override { return "silent"; }

 protected:
  void Consume(const float*, int) override {}
};

// Keeps everything mixed in memory (tests).
class MemoryOutput final : public FrameClockedOutput {
 public:
  const char* Kind() const override { return "memory"; }
  // Interleaved stereo, from the start.
  const std::vector<float>& Samples() const { return samples_; }
  long long Frames() const { return static_cast<long long>(samples_.size() / 2); }
  void Clear() { samples_.clear(); }

 protected:
  void Consume(const float* interleaved, int frames) override {
    samples_.insert(samples_.end(), interleaved, interleaved + 2 * frames);
  }

 private:
  std::vector<float> samples_;
};

// Writes what the mixer plays to a 16-bit stereo 48 kHz WAV file, finished when stopped. A file
// that could not be made, written or finished is Failed().
class WavFileOutput final : public FrameClockedOutput {
 public:
  explicit WavFileOutput(std::string path) : path_(std::move(path)) {}
  ~WavFileOutput() override { WavFileOutput::Stop(); }
  const char* Kind() const override { return "wav"; }
  bool Start(Mixer& mixer) override;
  void Stop() override;
  bool Failed() const override { return failed_; }
  const std::string& Path() const { return path_; }

 protected:
  void Consume(const float* interleaved, int frames) override { writer_.Write(interleaved, frames); }

 private:
  std::string path_;
  WavWriter writer_;
  bool failed_ = false;
};

}  // namespace audio
