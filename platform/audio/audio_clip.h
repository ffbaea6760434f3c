#pragma once
#include <memory>
#include <string>
#include <vector>

namespace audio {

// A piece of sound: interleaved float samples (one frame holds one sample per channel) at its
// own sample rate. Clips are shared, immutable once handed out, and may be read by the mixing
// thread while the main thread holds them, hence only const access after creation.
class AudioClip {
 public:
  // An empty (silent) clip of `lengthSamples` frames; the design's "create an empty clip".
  // Channel count is taken as at least 1 and the rate as at least 1 Hz.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                           int frequency, bool stream);
  // A clip over the given interleaved samples; a trailing partial frame is dropped.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                std::vector<float> interleaved);

  const std::string& Name() const { return name_; }
  // Frames (samples per channel).
  int Samples() const { return samples_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  bool Streamed() const { return streamed_; }
  // Seconds.
  float Length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
  const float* Data() const { return data_.data(); }
  const std::vector<float>& Interleaved() const { return data_; }

 private:
  AudioClip(std::string name, int channels, int frequency, bool stream, std::vector<float> data);

  std::string name_;
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  bool streamed_ = false;
  std::vector<float> data_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace audio
