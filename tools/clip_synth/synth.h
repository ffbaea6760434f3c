#pragma once
#include <cstdint>
#include <vector>

// Small synthesis kit for the clip tool: buffers of mono or stereo float samples, notes with a
// few timbres and envelopes, filtered noise. Deterministic: the same build makes the same clips.
namespace synth {

struct Buffer {
  int rate = 48000;
  int channels = 1;
  std::vector<float> samples;  // interleaved
  Buffer(int sampleRate, int channelCount, double seconds);
  long long Frames() const { return static_cast<long long>(samples.size()) / channels; }
  void Add(long long frame, int channel, float v);
  // Scales so that the largest magnitude is `peak`.
  void Normalise(float peak);
  // Cross-fades the last `seconds` into the start, for a seamless loop, and cuts them off.
  void MakeLoop(double seconds);
};

enum class Timbre { Sine, Pluck, Bass, Pad, Bell };

// Equal temperament, A4 = 440 Hz; MIDI note numbers.
double NoteHz(int midi);

// A note from `start` lasting `length` seconds, with its release after that. `pan` places it in
// a stereo buffer (-1 left .. 1 right); mono buffers ignore it.
void Note(Buffer& b, double start, double length, double hz, float amp, Timbre timbre, float pan = 0);

// Drum voices.
void Kick(Buffer& b, double start, float amp);
void Snare(Buffer& b, double start, float amp, std::uint32_t& seed);
void HiHat(Buffer& b, double start, float amp, std::uint32_t& seed);
void Tom(Buffer& b, double start, double hz, float amp);
// A short bright click of `hz`, a few milliseconds of noise and a ringing partial.
void Click(Buffer& b, double hz, float amp, std::uint32_t& seed);

// Noise beds: wind (low-passed, slowly swelling) and rain (crackles over hiss).
void Wind(Buffer& b, float amp, std::uint32_t& seed);
void Rain(Buffer& b, float amp, std::uint32_t& seed);

float Noise(std::uint32_t& seed);

}  // namespace synth
