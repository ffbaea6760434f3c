/*
 * Mixes synthesised sounds into a buffer of interleaved float samples. Notes are a waveform times
 * an envelope; drums and weather come from noise, swept sines or both. All of them add to what the
 * buffer already holds, so sounds may overlap, and Normalise and MakeLoop belong after the mixing.
 * Noise takes its state from a seed passed by reference, so the same seed and the same order of
 * calls reproduce the same samples.
 */
#include "tools/clip_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Attack, then exponential decay towards the end of the note, then a short release.
float Envelope(double t, double length, double attack, double decay, double release) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  double level = std::exp(-(t - attack) / decay);
  // The decay carries on past the note's length and is multiplied by a line from 1 to 0. Halfway
  // through the release the level is halved, and the clamp keeps it from going negative later.
  if (t > length) level *= std::max(0.0, 1.0 - (t - length) / release);
  return static_cast<float>(level);
}

// The phase is in radians. The sums can exceed 1, so the level is settled by Normalise afterwards.
float Wave(Timbre timbre, double phase) {
  switch (timbre) {
    case Timbre::Sine:
      return static_cast<float>(std::sin(phase));
    case Timbre::Pluck:
      return static_cast<float>(std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase));
    case Timbre::Bass: {
      double s = 0;
      for (int k = 1; k <= 6; ++k) s += std::sin(k * phase) / k;  // a soft sawtooth
      return static_cast<float>(0.6 * s);
    }
    case Timbre::Pad:
      // A partial at 2.01 instead of 2 drifts slowly against the others, which makes the held tone
      // shimmer.
      return static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.01 * phase) + 0.2 * std::sin(3 * phase));
    case Timbre::Bell:
      // Partials that are not whole multiples of the base give the metallic ring.
      return static_cast<float>(std::sin(phase) + 0.4 * std::sin(2.76 * phase) + 0.2 * std::sin(5.4 * phase));
  }
  return 0;
}

}  // namespace

Buffer::Buffer(int sampleRate, int channelCount, double seconds)
    : rate(sampleRate),
      channels(channelCount),
      samples(static_cast<std::size_t>(std::llround(seconds * sampleRate)) *
              static_cast<std::size_t>(channelCount), 0.0f) {}

void Buffer::Add(long long frame, int channel, float v) {
  // Frames outside the buffer are dropped, so callers may let a sound run past the end. The
  // channel is not checked.
  if (frame < 0 || frame >= Frames()) return;
  samples[static_cast<std::size_t>(frame * channels + channel)] += v;
}

void Buffer::Normalise(float peak) {
  float biggest = 0;
  for (float s : samples) biggest = std::max(biggest, std::fabs(s));
  // A silent buffer stays as it is, which avoids dividing by zero. Otherwise a peak of 0.8 brought
  // to 0.4 halves the samples.
  if (biggest <= 0) return;
  for (float& s : samples) s *= peak / biggest;
}

void Buffer::MakeLoop(double seconds) {
  // At most half the buffer is folded, so head and tail never overlap. For 8.5 seconds at 24000 Hz
  // and a fold of 0.5, n is 12000 and keep is 192000.
  const long long n = std::min<long long>(std::llround(seconds * rate), Frames() / 2);
  const long long keep = Frames() - n;
  for (long long i = 0; i < n; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(n);
    for (int c = 0; c < channels; ++c) {
      float& head = samples[static_cast<std::size_t>(i * channels + c)];
      const float tail = samples[static_cast<std::size_t>((keep + i) * channels + c)];
      // At i = 0 the head is purely the tail sample that followed the last kept one, so the jump
      // from end to start is continuous. The weight then moves over to the head's own sound.
      head = head * w + tail * (1 - w);
    }
  }
  samples.resize(static_cast<std::size_t>(keep * channels));
}

// Twelve steps double the frequency: 69 is 440 Hz, 57 is 220 and 45 is 110.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Note(Buffer& b, double start, double length, double hz, float amp, Timbre timbre, float pan) {
  double attack = 0.005, decay = 0.6, release = 0.08;
  if (timbre == Timbre::Pad) attack = 0.3, decay = 8, release = 0.3;
  if (timbre == Timbre::Bass) decay = 0.9;
  if (timbre == Timbre::Bell) decay = 0.5, release = 0.2;
  if (timbre == Timbre::Pluck) decay = 0.25;
  const long long first = std::llround(start * b.rate);
  const long long count = std::llround((length + release) * b.rate);
  // Time is counted from the rounded first frame, so the wave starts at phase zero wherever the
  // note is placed.
  const double t0 = static_cast<double>(first) / b.rate;
  // Maps pan -1..1 to an angle of 0 to 90 degrees, so the squares of the two gains add up to 1.
  // Centre gives 0.707 on both sides, and 0.4 gives about 0.45 left and 0.89 right.
  const float t = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi_v<float> / 4;
  const float gains[2] = {std::cos(t), std::sin(t)};
  for (long long i = 0; i < count; ++i) {
    const double time = static_cast<double>(first + i) / b.rate - t0;
    const float v = amp * Envelope(time, length, attack, decay, release) * Wave(timbre, kTwoPi * hz * time);
    // Mono ignores the pan; otherwise channels 0 and 1 are written.
    if (b.channels == 1) b.Add(first + i, 0, v);
    else for (int c = 0; c < 2; ++c) b.Add(first + i, c, v * gains[c]);
  }
}

void Kick(Buffer& b, double start, float amp) {
  const long long first = std::llround(start * b.rate);
  double phase = 0;
  for (long long i = 0; i < b.rate / 4; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    // The phase is summed step by step because the pitch changes; multiplying the current pitch by
    // the time would bend it wrongly. It falls from 155 Hz towards 45.
    phase += kTwoPi * (45 + 110 * std::exp(-t * 30)) / b.rate;  // the pitch drops fast
    const float v = amp * static_cast<float>(std::exp(-t * 12) * std::sin(phase));
    for (int c = 0; c < b.channels; ++c) b.Add(first + i, c, v);
  }
}

// Advances a xorshift state and maps its low 24 bits to -1 up to just below 1. The seed must not
// be zero: zero stays zero and would give a constant -1.
float Noise(std::uint32_t& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return static_cast<float>(seed & 0xFFFFFF) / 8388608.0f - 1.0f;
}

void Snare(Buffer& b, double start, float amp, std::uint32_t& seed) {
  const long long first = std::llround(start * b.rate);
  // Lasts 0.2 seconds, by which time the level has fallen to under 1 percent and the cut is not
  // heard.
  for (long long i = 0; i < b.rate / 5; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    const float v = amp * static_cast<float>(std::exp(-t * 25)) *
                    (0.7f * Noise(seed) + 0.3f * static_cast<float>(std::sin(kTwoPi * 190 * t)));
    for (int c = 0; c < b.channels; ++c) b.Add(first + i, c, v);
  }
}

void HiHat(Buffer& b, double start, float amp, std::uint32_t& seed) {
  const long long first = std::llround(start * b.rate);
  float last = 0;
  for (long long i = 0; i < b.rate / 20; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    const float n = Noise(seed);
    const float high = n - last;  // a first difference: the hiss without its lows
    last = n;
    const float v = amp * static_cast<float>(std::exp(-t * 90)) * high;
    for (int c = 0; c < b.channels; ++c) b.Add(first + i, c, v);
  }
}

void Tom(Buffer& b, double start, double hz, float amp) {
  const long long first = std::llround(start * b.rate);
  double phase = 0;
  for (long long i = 0; i < b.rate / 3; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    // Starts at one and a half times the given pitch and settles on it: 110 begins at 165 Hz.
    phase += kTwoPi * hz * (1 + 0.5 * std::exp(-t * 20)) / b.rate;
    const float v = amp * static_cast<float>(std::exp(-t * 9) * std::sin(phase));
    for (int c = 0; c < b.channels; ++c) b.Add(first + i, c, v);
  }
}

void Click(Buffer& b, double hz, float amp, std::uint32_t& seed) {
  for (long long i = 0; i < b.Frames(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    // Noise is drawn only in the first 3 milliseconds, so the seed does not advance beyond them.
    const float burst = t < 0.003 ? Noise(seed) * static_cast<float>(1 - t / 0.003) : 0.0f;
    const float ring = static_cast<float>(std::exp(-t * 60) * std::sin(kTwoPi * hz * t));
    for (int c = 0; c < b.channels; ++c) b.Add(i, c, amp * (0.6f * burst + ring));
  }
}

void Wind(Buffer& b, float amp, std::uint32_t& seed) {
  float low = 0, lower = 0;
  for (long long i = 0; i < b.Frames(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    // Two smoothing filters in a row leave a low rumble. Their factors apply per sample, so
    // another sample rate changes the tone.
    low += 0.02f * (Noise(seed) - low);
    lower += 0.05f * (low - lower);
    // The swell stays between 0.2 and 1, so the wind never dies away completely.
    const float swell = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 0.25 * t) *
                                                          std::sin(kTwoPi * 0.11 * t + 1));
    for (int c = 0; c < b.channels; ++c) b.Add(i, c, amp * swell * lower);
  }
}

void Rain(Buffer& b, float amp, std::uint32_t& seed) {
  float last = 0;
  for (long long i = 0; i < b.Frames(); ++i) {
    const float n = Noise(seed);
    const float hiss = 0.3f * (n - last);
    last = n;
    for (int c = 0; c < b.channels; ++c) b.Add(i, c, amp * hiss);
    // A drop now and then: a tiny decaying tick.
    if ((seed & 0x3FF) == 7) {
      // Reached for about one sample in 1024, or some 21 drops a second at 22050 Hz. The pitch
      // lies between 2500 and 6500 Hz, and drawing it advances the seed shared with the hiss.
      const double hz = 2500 + 2000 * (Noise(seed) + 1);
      for (int k = 0; k < b.rate / 100; ++k) {
        const double t = static_cast<double>(k) / b.rate;
        const float v = amp * 0.5f * static_cast<float>(std::exp(-t * 500) * std::sin(kTwoPi * hz * t));
        // The tick is mixed ahead of the current frame, and later hiss adds to it.
        for (int c = 0; c < b.channels; ++c) b.Add(i + k, c, v);
      }
    }
  }
}

}  // namespace synth
