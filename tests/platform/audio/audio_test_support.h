#pragma once
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/frame_clocked_output.h"
#include "tests/support/host_fixture.h"

namespace testing_support {

// Clips for tests, made in memory.
inline audio::ClipPtr ConstantClip(float value, int frames, int channels = 1, int rate = 48000,
                                   std::string name = "constant") {
  return audio::AudioClip::FromSamples(std::move(name), channels, rate,
                                       std::vector<float>(static_cast<std::size_t>(frames * channels), value));
}

// 0, 1, 2, ... scaled by `scale`: every frame tells where in the clip it came from.
inline audio::ClipPtr RampClip(int frames, float scale, int rate = 48000, std::string name = "ramp") {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) * scale;
  return audio::AudioClip::FromSamples(std::move(name), 1, rate, std::move(s));
}

inline audio::ClipPtr SineClip(float hz, float seconds, int rate = 48000, float amplitude = 0.5f,
                               std::string name = "sine") {
  const int n = static_cast<int>(std::lround(seconds * static_cast<float>(rate)));
  std::vector<float> s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    s[static_cast<std::size_t>(i)] =
        amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                             static_cast<float>(rate));
  return audio::AudioClip::FromSamples(std::move(name), 1, rate, std::move(s));
}

// A unit impulse followed by silence: its onset in a render is exact.
inline audio::ClipPtr ImpulseClip(int frames = 16, std::string name = "impulse") {
  std::vector<float> s(static_cast<std::size_t>(frames), 0.0f);
  s[0] = 1.0f;
  return audio::AudioClip::FromSamples(std::move(name), 1, 48000, std::move(s));
}

// A fresh host whose sound goes to memory. Frames are 1/64 s: exactly 750 output frames each,
// and sums of them are exact in float, so timers and samples line up without rounding.
class AudioFixture : public HostFixture {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;
  static constexpr int kFramesPerStep = 750;

  void SetUp() override {
    HostFixture::SetUp();
    auto out = std::make_unique<audio::MemoryOutput>();
    output_ = out.get();
    audio::AudioEngine::Instance().UseOutput(std::move(out));
  }

  audio::AudioSource* MakeSource(const std::string& name = "source") {
    return H().CreateObject(name)->AddComponent<audio::AudioSource>();
  }
  void Frames(int n) { Step(kFrame, n); }

  float L(long long frame) const { return output_->Samples()[static_cast<std::size_t>(2 * frame)]; }
  float R(long long frame) const { return output_->Samples()[static_cast<std::size_t>(2 * frame + 1)]; }
  long long Rendered() const { return output_->Frames(); }

  // Root mean square of one channel (0 left, 1 right) over [begin, end).
  double Rms(int channel, long long begin, long long end) const {
    double sum = 0;
    for (long long i = begin; i < end; ++i) {
      const double v = output_->Samples()[static_cast<std::size_t>(2 * i + channel)];
      sum += v * v;
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
  }
  // First frame at or after `from` where either channel's magnitude exceeds `threshold`; -1 if none.
  long long FirstAbove(float threshold, long long from = 0) const {
    for (long long i = from; i < Rendered(); ++i)
      if (std::fabs(L(i)) > threshold || std::fabs(R(i)) > threshold) return i;
    return -1;
  }

  audio::MemoryOutput* output_ = nullptr;
};

}  // namespace testing_support
