/*
 * Turns frame time into a count of sample frames, mixes them in blocks through Mixer::Render and
 * hands each block to Consume, which the derived outputs define. Start must come first: without a
 * mixer, OnFrame and RenderFrames do nothing.
 */
#include "platform/audio/frame_clocked_output.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"

namespace audio {

bool FrameClockedOutput::Start(Mixer& mixer) {
  mixer_ = &mixer;
  carry_ = 0;
  return true;
}

void FrameClockedOutput::Stop() { mixer_ = nullptr; }

void FrameClockedOutput::OnFrame(float realSeconds) {
  // The negated test also turns away NaN, which would otherwise stay in carry_ for good.
  if (!mixer_ || !(realSeconds >= 0)) return;
  carry_ += static_cast<double>(realSeconds) * Mixer::kSampleRate;
  const double whole = std::floor(carry_ + 1e-6);  // 1/64 s and the like land exactly
  // Two frames of 1/1024 s are 46.875 samples each: the first renders 46 and carries 0.875, the
  // second renders 47.
  carry_ -= whole;
  if (carry_ < 0) carry_ = 0;
  RenderFrames(static_cast<long long>(whole));
}

void FrameClockedOutput::RenderFrames(long long frames) {
  if (!mixer_) return;
  // A frame with nothing to render still hands the frame's commands to the mixer.
  if (frames <= 0) mixer_->Render(block_.data(), 0);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kBlock));
    mixer_->Render(block_.data(), n);
    Consume(block_.data(), n);
    frames -= n;
  }
}

bool WavFileOutput::Start(Mixer& mixer) {
  failed_ = !writer_.Open(path_, Mixer::kChannels, Mixer::kSampleRate, WavWriter::Format::Pcm16);
  return !failed_ && FrameClockedOutput::Start(mixer);
}

void WavFileOutput::Stop() {
  // The mixer goes first, so no more blocks reach the writer once it is closed.
  FrameClockedOutput::Stop();
  if (writer_.IsOpen() && !writer_.Close()) failed_ = true;
}

}  // namespace audio
