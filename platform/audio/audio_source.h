#pragma once
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/gain_model.h"
#include "platform/host/component.h"

namespace audio {

// A voice in the scene: a clip with volume, pitch, stereo pan and loop, optionally attenuated
// by its object's distance from the main camera. Changes made during a frame reach the mixer
// together at the end of the frame (the audio engine's sync); Play and PlayDelayed count their
// delay from that point, to the output sample.
class AudioSource : public host::Component {
  HOST_COMPONENT_NO_METHODS(AudioSource, host::Component)

  AudioSource();
  // A copy has the same settings and clip but does not play.
  AudioSource(const AudioSource& other);
  AudioSource& operator=(const AudioSource&) = delete;

  // 0..1, clamped.
  float Volume() const { return volume_; }
  void Volume(float value);
  // Playback speed (and so pitch) factor; below 0 acts as 0.
  float Pitch() const { return pitch_; }
  void Pitch(float value) { pitch_ = value; }
  // -1 (left) .. 1 (right), clamped.
  float PanStereo() const { return pan_; }
  void PanStereo(float value);
  bool Loop() const { return loop_; }
  void Loop(bool value) { loop_ = value; }
  // Setting another clip stops the source.
  const ClipPtr& Clip() const { return clip_; }
  void Clip(ClipPtr clip);

  // 0 (flat) .. 1 (fully attenuated by distance).
  float SpatialBlend() const { return spatialBlend_; }
  void SpatialBlend(float value);
  // Kept for the scene data; the mixer applies no doppler shift.
  float DopplerLevel() const { return dopplerLevel_; }
  void DopplerLevel(float value) { dopplerLevel_ = value < 0 ? 0 : value; }
  float MinDistance() const { return minDistance_; }
  void MinDistance(float value) { minDistance_ = value < 0 ? 0 : value; }
  float MaxDistance() const { return maxDistance_; }
  void MaxDistance(float value) { maxDistance_ = value < 0 ? 0 : value; }
  AudioRolloffMode RolloffMode() const { return rolloff_; }
  void RolloffMode(AudioRolloffMode mode) { rolloff_ = mode; }

  // Starts the clip from its beginning (a play under way is cut off); nothing without a clip.
  void Play() { PlayDelayed(0); }
  void PlayDelayed(float delaySeconds);
  void Stop();
  // True from Play until Stop or the end of a clip that does not loop (a delayed start counts).
  bool IsPlaying() const;
  // Playback position in seconds within the clip; 0 when not playing.
  float Time() const;

  // The engine's voice for this source; -1 when every voice is taken.
  int Voice() const { return voice_; }

 private:
  float volume_ = 1;
  float pitch_ = 1;
  float pan_ = 0;
  bool loop_ = false;
  ClipPtr clip_;
  float spatialBlend_ = 0;
  float dopplerLevel_ = 1;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;

  int voice_ = -1;
  bool playing_ = false;
  std::uint32_t playId_ = 0;
  int playFrequency_ = 1;
};

}  // namespace audio
