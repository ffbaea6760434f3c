#pragma once
#include <memory>

#include "framework/audio/qz_canary.h"
#include "framework/time/qz_shared.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/host/scene_object.h"
#include "platform/host/host_object.h"

// One music voice: two sources on the manager's object, so that a new clip starts on the other
// source and the previous one rings on; volume changes over time run on System timers. A plain
// object, always held by shared_ptr (Make): the timers keep it alive while they run.
class QCTrack : public std::enable_shared_from_this<QCTrack> {
 public:
  static std::shared_ptr<QCTrack> Make(QZCanary::TrackType type, host::SceneObject* holder);

  QCTrack(const QCTrack&) = delete;
  QCTrack& operator=(const QCTrack&) = delete;

  audio::AudioSource* CurrentAudioSource();
  float Volume() const { return volume_; }
  void Volume(float value);
  float Pan() const { return pan_; }
  void Pan(float value);

  void SetAndPlayClip(const audio::ClipPtr& audioClip, bool loop, float delay);
  void SetClip(const audio::ClipPtr& audioClip, bool loop);
  void Play();
  void FadeIn(float time, float startVolume);
  void FadeOut(float time);
  void StopAll();
  void SetVolumeTarget(float volumeTarget, float timeToChange,
                       const QZ::VoidDelegate& onChangeComplete = QZ::VoidDelegate());
  // A change whose timers were dropped by the time service (RemoveAll) goes on for the time it
  // had left; does nothing while its timers run or when no change is under way.
  void ResumeVolumeChange();

  host::Ref<audio::AudioSource> audioSource1;
  host::Ref<audio::AudioSource> audioSource2;
  QZCanary::TrackType type;
  float volumeTarget = 0;
  float volumeChangePerSecond = 0;
  QZ::VoidDelegate onChangeComplete;

 private:
  explicit QCTrack(QZCanary::TrackType trackType) : type(trackType) {}
  void SwitchAudioSource();
  void RunVolumeChange();
  void EndVolumeChange();
  QZ::VoidDelegate RunDelegate();
  QZ::VoidDelegate EndDelegate();

  host::Ref<audio::AudioSource> _currentAudioSource;
  float volume_ = 1.0f;  // design name: _Volume
  float pan_ = 0;  // design name: _Pan
  bool changing_ = false;  // a timed volume change is under way
};
