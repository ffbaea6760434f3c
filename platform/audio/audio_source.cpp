/*
 * Holds one source's settings and asks the audio engine to start or stop its voice. Plays and
 * stops are queued, so the mixer learns of them later; each play therefore carries a fresh id, and
 * IsPlaying and Time compare it with the id the mixer reports.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_engine.h"

namespace audio {

AudioSource::AudioSource() { voice_ = AudioEngine::Instance().Attach(this); }

AudioSource::AudioSource(const AudioSource& other)
    : host::Component(other),
      volume_(other.volume_),
      pitch_(other.pitch_),
      pan_(other.pan_),
      loop_(other.loop_),
      clip_(other.clip_),
      spatialBlend_(other.spatialBlend_),
      dopplerLevel_(other.dopplerLevel_),
      minDistance_(other.minDistance_),
      maxDistance_(other.maxDistance_),
      rolloff_(other.rolloff_) {
  // The copy takes a voice of its own, while its play state keeps the defaults.
  voice_ = AudioEngine::Instance().Attach(this);
}

void AudioSource::Volume(float value) { volume_ = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::PanStereo(float value) { pan_ = std::clamp(value, -1.0f, 1.0f); }
void AudioSource::SpatialBlend(float value) { spatialBlend_ = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::Clip(ClipPtr clip) {
  if (clip == clip_) return;
  if (playing_) Stop();
  clip_ = std::move(clip);
}

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!clip_) return;
  AudioEngine& engine = AudioEngine::Instance();
  playId_ = engine.NextPlayId();
  playing_ = true;
  // Kept for Time, which turns the mixer's position into seconds: 22050 at 44100 Hz is 0.5 s.
  playFrequency_ = clip_->Frequency();
  const double d = delaySeconds > 0 ? static_cast<double>(delaySeconds) : 0.0;
  engine.QueuePlay(*this, playId_, std::llround(d * Mixer::kSampleRate));
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  AudioEngine::Instance().QueueStop(*this);
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || voice_ < 0) return false;
  const VoiceStatus s = AudioEngine::Instance().Status(voice_);
  // Only an inactive voice reporting this very play means it ended. Another id means the start has
  // not reached the mixer yet, which still counts as playing.
  return !(s.playId == playId_ && !s.active);
}

float AudioSource::Time() const {
  if (!IsPlaying()) return 0;
  const VoiceStatus s = AudioEngine::Instance().Status(voice_);
  if (s.playId != playId_) return 0;
  return static_cast<float>(static_cast<double>(s.position) / playFrequency_);
}

}  // namespace audio
