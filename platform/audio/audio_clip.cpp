/*
 * Builds clips from silence or given samples, through one private constructor that clamps the
 * format and trims the data to whole frames.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <utility>

namespace audio {

AudioClip::AudioClip(std::string name, int channels, int frequency, bool stream,
                     std::vector<float> data)
    : name_(std::move(name)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)),
      streamed_(stream),
      data_(std::move(data)) {
  // Uses the clamped channel count, so the remainder never divides by zero. Seven floats in two
  // channels become six, which makes three frames.
  data_.resize(data_.size() - data_.size() % static_cast<std::size_t>(channels_));
  samples_ = static_cast<int>(data_.size() / static_cast<std::size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency, bool stream) {
  const std::size_t frames = static_cast<std::size_t>(std::max(0, lengthSamples));
  // Clamps channels as the constructor does, so the buffer holds exactly the requested frames; a
  // negative length gives an empty clip.
  std::vector<float> data(frames * static_cast<std::size_t>(std::max(1, channels)), 0.0f);
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, stream, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, false, std::move(interleaved)));
}

}  // namespace audio
