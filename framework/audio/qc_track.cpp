/*
 * Drives two audio sources as one voice: setting a clip moves to the other source, while volume
 * and pan go to both. A timed volume change uses two timers, one that steps the volume by the
 * frame time and one that fires at the end, lands on the target and runs the completion callback.
 * A change of zero seconds removes both timers and applies the target at once. The changing_ flag
 * stays set if the timers are dropped, which lets ResumeVolumeChange tell an interrupted change
 * from a finished one.
 */
#include "framework/audio/qc_track.h"

#include <algorithm>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"

std::shared_ptr<QCTrack> QCTrack::Make(QZCanary::TrackType type, host::SceneObject* holder) {
  std::shared_ptr<QCTrack> track(new QCTrack(type));
  // Without a holder both references stay empty, and the methods below skip the source calls.
  if (holder) {
    track->audioSource1 = holder->AddComponent<audio::AudioSource>();
    track->audioSource2 = holder->AddComponent<audio::AudioSource>();
  }
  return track;
}

// The timers hold the track strongly (a plain object has no other owner they could watch);
// they are removed when the change ends, and the time service drops them on reset.
QZ::VoidDelegate QCTrack::RunDelegate() {
  return QZ::VoidDelegate(shared_from_this(), &QCTrack::RunVolumeChange);
}
QZ::VoidDelegate QCTrack::EndDelegate() {
  return QZ::VoidDelegate(shared_from_this(), &QCTrack::EndVolumeChange);
}

audio::AudioSource* QCTrack::CurrentAudioSource() {
  if (!_currentAudioSource.Id().Valid()) _currentAudioSource = audioSource1;
  return _currentAudioSource.Get();
}

void QCTrack::Volume(float value) {
  volume_ = std::clamp(value, 0.0f, 1.0f);
  if (auto* s = audioSource1.Get()) s->Volume(volume_);
  if (auto* s = audioSource2.Get()) s->Volume(volume_);
}

void QCTrack::Pan(float value) {
  pan_ = std::clamp(value, -1.0f, 1.0f);
  if (auto* s = audioSource1.Get()) s->PanStereo(pan_);
  if (auto* s = audioSource2.Get()) s->PanStereo(pan_);
}

void QCTrack::SwitchAudioSource() {
  // An unset reference differs from audioSource2, so the first clip goes to audioSource2, the
  // second to audioSource1, and so on.
  _currentAudioSource = _currentAudioSource == audioSource2 ? audioSource1 : audioSource2;
}

void QCTrack::SetClip(const audio::ClipPtr& audioClip, bool loop) {
  SwitchAudioSource();
  if (audio::AudioSource* s = _currentAudioSource.Get()) {
    s->Stop();
    s->Loop(loop);
    s->Clip(audioClip);
  }
}

void QCTrack::SetAndPlayClip(const audio::ClipPtr& audioClip, bool loop, float delay) {
  SetClip(audioClip, loop);
  audio::AudioSource* s = _currentAudioSource.Get();
  if (!s) return;
  s->Volume(0.5f);
  // With no clip the new source stays stopped, while the other one is left to ring on.
  if (!s->Clip()) return;
  if (delay == 0) s->Play();
  else s->PlayDelayed(delay);
}

void QCTrack::Play() {
  audio::AudioSource* s = CurrentAudioSource();
  if (s && s->Clip()) s->Play();
}

void QCTrack::StopAll() {
  if (auto* s = audioSource1.Get()) s->Stop();
  if (auto* s = audioSource2.Get()) s->Stop();
}

void QCTrack::FadeIn(float time, float startVolume) {
  Volume(startVolume);
  SetVolumeTarget(1, time);
}

void QCTrack::FadeOut(float time) {
  // Held weakly: the track keeps this delegate, and a strong one would keep the track for ever.
  std::weak_ptr<QCTrack> self = weak_from_this();
  SetVolumeTarget(0, time, QZ::VoidDelegate::FromClosure([self] {
                    if (auto t = self.lock()) t->StopAll();
                  }));
}

void QCTrack::SetVolumeTarget(float target, float timeToChange,
                              const QZ::VoidDelegate& onComplete) {
  volumeTarget = target;
  onChangeComplete = onComplete;
  if (timeToChange == 0) {
    changing_ = false;
    Volume(volumeTarget);
    QZTime::Remove(RunDelegate());
    QZTime::Remove(EndDelegate());
    return;
  }
  changing_ = true;
  // Going from 1 to 0 in 5 seconds gives -0.2 per second; the sign carries the direction.
  volumeChangePerSecond = (volumeTarget - volume_) / timeToChange;
  QZTime::Add(QZTime::TimeSpaceType::System, RunDelegate(), 0, 0);
  QZTime::Add(QZTime::TimeSpaceType::System, EndDelegate(), timeToChange, 1);
}

void QCTrack::RunVolumeChange() {
  Volume(volume_ + volumeChangePerSecond * host::Host::Instance().DeltaTime());
}

void QCTrack::EndVolumeChange() {
  changing_ = false;
  // The frame steps need not add up to the target exactly, so it is set outright.
  Volume(volumeTarget);
  // Copied first: the callback may start another change, which replaces the stored one.
  const QZ::VoidDelegate complete = onChangeComplete;
  if (complete) complete();
  QZTime::Remove(RunDelegate());
}

void QCTrack::ResumeVolumeChange() {
  if (!changing_ || QZTime::HasTimer(EndDelegate())) return;
  // At volume 0.6, heading for 0 at -0.2 per second, 3 seconds are left; the two signs cancel.
  const float left = volumeChangePerSecond != 0 ? (volumeTarget - volume_) / volumeChangePerSecond : 0;
  // Already at the target, or with a rate of zero, the change ends here so that its callback still
  // runs.
  if (left <= 0) {
    EndVolumeChange();
    return;
  }
  QZTime::Add(QZTime::TimeSpaceType::System, RunDelegate(), 0, 0);
  QZTime::Add(QZTime::TimeSpaceType::System, EndDelegate(), left, 1);
}
