#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/spsc_ring.h"

namespace audio {

// One change for the mixing thread. Commands are applied at the start of the next rendered
// block, all of a block at the same sample, in the order they were pushed.
struct MixerCommand {
  enum class Kind : std::uint8_t { Play, Stop, Params };
  Kind kind = Kind::Params;
  bool loop = false;
  int voice = 0;
  std::uint32_t playId = 0;        // Play: the id the voice reports while it runs this play
  const AudioClip* clip = nullptr;  // Play: kept alive by the sender until acknowledged
  std::int64_t delayFrames = 0;    // Play: output frames of silence before the clip starts
  float gainLeft = 0, gainRight = 0, pitch = 1;
  std::uint64_t sequence = 0;  // set by Push
};

// What a voice reports back, read on the main thread.
struct VoiceStatus {
  std::uint32_t playId = 0;  // the play this status belongs to (0: none yet)
  bool active = false;       // playing or waiting for its delayed start
  std::int64_t position = 0; // clip frames played of this play (within the loop)
};

// The software mixer: voices of clips into interleaved 48 kHz stereo float. Linear
// interpolation resamples each clip by (clip rate / 48 kHz) x pitch; gains arrive computed
// (volume, pan law and distance are applied on the main thread) and glide over a few
// milliseconds when they change during playback, so per-frame volume steps do not click.
//
// Threads: Push/ProcessedSequence/Status on the main thread; Render on the mixing thread (the
// device's own, or the main thread for offline outputs). They share only the command ring and
// atomics: Render takes no lock and allocates nothing.
class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  // Gain glides last this many output frames (5 ms).
  static constexpr int kRampFrames = 240;

  explicit Mixer(int voiceCount = 512, std::size_t commandCapacity = 8192);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int VoiceCount() const { return static_cast<int>(voices_.size()); }

  // --- main thread ---
  // False when the ring is full (the command is not taken; push it again later).
  bool Push(MixerCommand command);
  // Every command with a sequence up to this one has been applied.
  std::uint64_t ProcessedSequence() const { return processed_.load(std::memory_order_acquire); }
  std::uint64_t LastPushedSequence() const { return pushed_; }
  VoiceStatus Status(int voice) const;

  // --- mixing thread ---
  // Applies the pending commands, then writes `frames` stereo frames (overwriting `out`).
  void Render(float* out, int frames);
  std::int64_t FramesRendered() const { return rendered_.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    const float* data = nullptr;
    std::uint64_t end = 0;   // clip frames << 32
    std::uint64_t pos = 0;   // 32.32 fixed point, in clip frames
    std::uint64_t step = 0;  // per output frame
    std::int64_t frames = 0;
    std::int64_t delay = 0;
    double rateRatio = 1;
    float gainL = 0, gainR = 0;
    float targetL = 0, targetR = 0, stepL = 0, stepR = 0;
    int rampLeft = 0;
    int channels = 1;
    std::uint32_t playId = 0;
    bool loop = false;
    bool active = false;
  };

  void Apply(const MixerCommand& c);
  void SetStep(Voice& v, float pitch);
  void MixVoice(Voice& v, float* out, int frames);
  void MixEdge(Voice& v, float* out);
  static void Normalise(Voice& v);
  void Publish(int index, const Voice& v);

  std::vector<Voice> voices_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> status_;
  SpscRing<MixerCommand> ring_;
  std::uint64_t pushed_ = 0;  // main thread only
  std::atomic<std::uint64_t> processed_{0};
  std::atomic<std::int64_t> rendered_{0};
};

}  // namespace audio
