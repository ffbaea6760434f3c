#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

namespace audio {

class AudioSource;

// The process's sound: every audio source's voice in one mixer, and the output it plays into.
// Made on first use (silent output) and reset by Host::ResetForTests. Sync hands the changes
// to the mixer at the end of every frame and again at the start of the next, where a
// frame-clocked output then renders the frame's time: what a frame's logic starts sounds from
// the sample of that frame's end time. Main thread only, except the mixer's own Render.
class AudioEngine {
 public:
  static AudioEngine& Instance();
  // Stops the output (a WAV file is finished) and drops the engine; the next Instance() makes a
  // fresh one. The program calls it before it exits. False when the output failed (a WAV file
  // that could not be written or finished; the reason is logged).
  static bool Shutdown();

  // Replaces the output (the old one is stopped first). When the new one cannot start, a silent
  // output takes its place and the result is false.
  bool UseOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput& Output() { return *output_; }
  Mixer& GetMixer() { return mixer_; }

  // Hands every change since the last call to the mixer. Run by the frame hook; tests that
  // drive the mixer by hand call it themselves.
  void Sync();

  // --- for AudioSource ---
  int Attach(AudioSource* source);
  std::uint32_t NextPlayId();
  void QueuePlay(const AudioSource& source, std::uint32_t playId, std::int64_t delayFrames);
  void QueueStop(const AudioSource& source);
  VoiceStatus Status(int voice) const { return mixer_.Status(voice); }

  // Clips still held for the mixer after their sources let go of them (tests).
  std::size_t RetiredClipCount() const { return retired_.size(); }

  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  ~AudioEngine();

 private:
  AudioEngine();

  struct Slot {
    host::Ref<AudioSource> source;
    bool used = false;
    ClipPtr clip;  // what the voice may be reading
    bool sentValid = false;
    float sentLeft = 0, sentRight = 0, sentPitch = 1;
    bool sentLoop = false;
  };
  struct Outgoing {
    MixerCommand command;
    ClipPtr clip;
    bool releasesSlotClip = false;
    host::ObjectId owner;  // the source that asked, for plays and stops
  };
  struct Retired {
    ClipPtr clip;
    std::uint64_t sequence;
  };

  void Send(Outgoing outgoing);
  bool TryPush(Outgoing& outgoing);
  MixerCommand ParamsFor(const AudioSource& source, host::Vector3 listener) const;

  Mixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<Slot> slots_;
  std::vector<int> freeSlots_;
  std::vector<Outgoing> queued_;   // this frame's plays and stops, in call order
  std::deque<Outgoing> overflow_;  // waiting for room in the mixer's ring
  std::vector<Retired> retired_;
  std::uint32_t nextPlayId_ = 0;
  int inputHookId_ = 0;
  int presentHookId_ = 0;
  bool warnedFull_ = false;
};

}  // namespace audio
