/*
 * Runs one manager object that plays bar-timed music, rendered pieces, ambience and sound effects.
 * Each bar chooses the next set, starts a random clip on the tracks the set has clips for, and
 * books the following bar on the time service. Update lowers the sources being faded out, clears
 * the effects' played flags and restarts clocks whose timers were dropped. Static operations go
 * through Singleton, which may yield null; instance operations on the rendered and ambience tracks
 * rely on initialize_ having created them.
 */
#include "framework/audio/qz_canary.h"

#include <algorithm>

#include "framework/audio/qc_set.h"
#include "framework/audio/qc_sound_data.h"
#include "framework/audio/qc_track.h"
#include "framework/core/qz_dice.h"
#include "framework/time/qz_time.h"
#include "platform/audio/listener.h"
#include "platform/host/host.h"
#include "platform/host/log.h"

HOST_METHODS(QZCanary)

host::Ref<QZCanary> QZCanary::singleton_;

namespace {

// Ruby has to stay first: the bar clock takes Tracks().front() as its timing reference.
constexpr QZCanary::TrackType kAllTracks[] = {
    QZCanary::TrackType::Ruby,     QZCanary::TrackType::Topaz, QZCanary::TrackType::Emerald,
    QZCanary::TrackType::Sapphire, QZCanary::TrackType::Ivory, QZCanary::TrackType::Obsidian};

host::Vector2 CameraXY() {
  const host::Vector3 p = audio::MainCameraPosition();
  return {p.x, p.y};
}

}  // namespace

void QZCanary::ResetStatics() { singleton_ = nullptr; }

// ---------------------------------------------------------------- the singleton

QZCanary* QZCanary::Singleton() {
  if (QZCanary* c = singleton_.Get()) return c;
  host::Host::AddStaticReset(&QZCanary::ResetStatics);
  host::Host& host = host::Host::Instance();
  host::SceneObject* object = host.InstantiateTemplate("Canary");
  if (!object) return nullptr;  // the host logged the missing template
  object->Name("Canary");
  object->SetActive(true);
  host.KeepAcrossSceneLoads(object);
  QZCanary* canary = object->GetComponent<QZCanary>();
  // The object is destroyed and singleton_ stays empty, so the next call tries the template again.
  if (!canary) {
    host::Log("QZCanary: the template \"Canary\" has no QZCanary");
    host.Destroy(object);
    return nullptr;
  }
  // Stored before the set-up, so that calls reaching the singleton from it get this instance.
  singleton_ = canary;
  canary->initialize_();
  return canary;
}

void QZCanary::initialize_() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  // A switch that was never stored counts as on; a stored value other than 1 counts as off.
  isMusicEnabled_ = prefs.GetInt(tMusic, 1) == 1;
  isSoundEnabled_ = prefs.GetInt(tSound, 1) == 1;
  // These three carry the Emerald type but live outside Tracks(), so TrackOf never returns them
  // and the bars put no clips on them.
  RenderedTrack1 = QCTrack::Make(TrackType::Emerald, &sceneObject());
  RenderedTrack2 = QCTrack::Make(TrackType::Emerald, &sceneObject());
  BGAmbientTrack = QCTrack::Make(TrackType::Emerald, &sceneObject());
  fadeOutList.clear();
  const std::vector<QCSet*> sets = Sets();
  if (!sets.empty()) {
    currentSet = QZDice::TrueRandomMemberOf(sets);
    ExecuteNextBar();
  }
  // MuteNow dereferences both rendered tracks, so it can only run once they exist. Coming after
  // the first bar, it also brings down the sources that bar has just started.
  MuteNow();
  SetPosition(audio::MainCameraPosition());
  clipDictionary.clear();
  // When two clips share a name, the later one replaces the earlier.
  for (const audio::ClipPtr& clip : renderedClips)
    if (clip) clipDictionary[clip->Name()] = clip;
}

// ---------------------------------------------------------------- cached parts

QCSoundData* QZCanary::SoundEffectData() {
  // The flag, not the reference, records that the lookup was made, so a missing component is not
  // searched for on every call. It also keeps Initialize to one run, which matters because each
  // run would create another ring of sources.
  if (!soundEffectDataFirstGet_) {
    soundEffectDataFirstGet_ = true;
    QCSoundData* data = sceneObject().GetComponent<QCSoundData>();
    soundEffectData_ = data;
    if (data) data->Initialize();
  }
  return soundEffectData_.Get();
}

std::vector<QCSet*> QZCanary::Sets() {
  // The components are read once, so a set added to the object later is not picked up.
  if (!sets_) {
    sets_.emplace();
    for (QCSet* set : sceneObject().GetComponents<QCSet>()) {
      // A length of 0 stands for the default; a negative one would fire a bar every frame.
      if (set->lengthInSeconds <= 0) set->lengthInSeconds = defaultSetLength;
      sets_->emplace_back(set);
    }
  }
  // The list is rebuilt on each call, which drops sets that no longer exist and gives callers
  // pointers they can use without a null check.
  std::vector<QCSet*> live;
  live.reserve(sets_->size());
  for (const host::Ref<QCSet>& r : *sets_)
    if (QCSet* set = r.Get()) live.push_back(set);
  return live;
}

const std::vector<std::shared_ptr<QCTrack>>& QZCanary::Tracks() {
  if (!tracks_) {
    tracks_.emplace();
    // Each track adds two sources, so the first call puts twelve on the manager's object.
    for (TrackType t : kAllTracks) tracks_->push_back(QCTrack::Make(t, &sceneObject()));
  }
  return *tracks_;
}

std::shared_ptr<QCTrack> QZCanary::RenderedTrack() {
  // The first use settles on RenderedTrack1, so the first switch after it leads to RenderedTrack2.
  if (!renderedTrack_) renderedTrack_ = RenderedTrack1;
  return renderedTrack_;
}

void QZCanary::SwitchRenderedTrack() {
  renderedTrack_ = renderedTrack_ == RenderedTrack1 ? RenderedTrack2 : RenderedTrack1;
}

// If several sets share a type, the first in component order is found. The result is null when no
// live set has the type, and callers have to check for that.
QCSet* QZCanary::SetOf(SetType type) {
  for (QCSet* set : Sets())
    if (set->type == type) return set;
  return nullptr;
}

// Tracks() holds one track for each TrackType value, which is why the combat and ambience switches
// use the result without a null check.
std::shared_ptr<QCTrack> QZCanary::TrackOf(TrackType type) {
  for (const auto& track : Tracks())
    if (track->type == type) return track;
  return nullptr;
}

// ---------------------------------------------------------------- the bar clock

void QZCanary::ExecuteNextBar() {
  // The set is changed before any clip is drawn, so even the first bar may come from a successor
  // of the set picked in initialize_.
  AutoChangeToNewSet();
  QCSet* set = currentSet.Get();
  if (!set) return;  // its component was removed: the clock stops
  // A track without a clip in this set is passed over; whatever it still plays from an earlier bar
  // is not stopped.
  for (const auto& track : Tracks())
    if (auto clip = set->RandomClipForTrack(track->type))
      track->SetAndPlayClip(clip->audioClip, false, 0);
  // The interval is that of the set just chosen, since bar lengths can differ from set to set.
  QZTime::Add(QZTime::TimeSpaceType::System, QZ::VoidDelegate(this, &QZCanary::ExecuteNextBar),
              set->lengthInSeconds, 0);
  // From now on a missing bar timer means that it was dropped, and KeepClocksRunning may restart
  // it. With no sets at all the flag stays false and no bar is started.
  barClockArmed_ = true;
}

void QZCanary::KeepClocksRunning() {
  const QZ::VoidDelegate bar(this, &QZCanary::ExecuteNextBar);
  if (barClockArmed_ && currentSet.Get() && !QZTime::HasTimer(bar)) {
    // The next bar comes when the Ruby clip reaches the bar's end, as RecalibrateTimers aligns
    // it; with nothing playing there it comes now.
    QCSet* set = currentSet.Get();
    audio::AudioSource* ruby = Tracks().front()->CurrentAudioSource();
    // In a 25.6 second bar with the Ruby clip at 10 seconds, the next bar is booked 15.6 seconds
    // ahead.
    const float left = ruby && ruby->IsPlaying() ? set->lengthInSeconds - ruby->Time() : 0.0f;
    if (left > 0)
      QZTime::Add(QZTime::TimeSpaceType::System, bar, left, 0);
    else
      ExecuteNextBar();
  }
  for (const auto& track : Tracks()) track->ResumeVolumeChange();
  // These tracks are not part of Tracks(), so their interrupted fades need a pass of their own.
  for (const auto* track : {&RenderedTrack1, &RenderedTrack2, &BGAmbientTrack})
    if (*track) (*track)->ResumeVolumeChange();
}

void QZCanary::AutoChangeToNewSet() {
  QCSet* set = currentSet.Get();
  if (!set) return;
  std::vector<QCSet*> candidates;
  if (set->canGoToAllSets) {
    // The current set's own type is included in the walk, so the same set can be drawn again.
    // Types without a live set add nothing.
    for (int t = 0; t < kSetTypeCount; ++t)
      if (QCSet* s = SetOf(static_cast<SetType>(t))) candidates.push_back(s);
  } else {
    // A type listed twice gives its set two entries in the draw.
    for (SetType t : set->setsToGoTo)
      if (QCSet* s = SetOf(t)) candidates.push_back(s);
  }
  // No successor at all: the current set plays on, bar after bar.
  if (candidates.empty()) return;
  currentSet = QZDice::TrueRandomMemberOf(candidates, false);
}

void QZCanary::RecalibrateTimers() {
  QCSet* set = currentSet.Get();
  if (!set) return;
  audio::AudioSource* ruby = Tracks().front()->CurrentAudioSource();
  // A 25.6 second bar with Ruby at 5.6 leaves 20 seconds. Without a Ruby source the whole bar
  // counts as remaining, and at zero or less no timer is added.
  const float remaining = set->lengthInSeconds - (ruby ? ruby->Time() : 0.0f);
  if (remaining > 0)
    QZTime::Add(QZTime::TimeSpaceType::System, QZ::VoidDelegate(this, &QZCanary::ExecuteNextBar),
                remaining, 0);
}

// ---------------------------------------------------------------- mixing of the bar tracks

void QZCanary::MuteNow() {
  // Zero seconds applies the volume at once and removes the timers of a running fade. The clips
  // are not stopped, only turned down, so the bars keep their timing.
  for (const auto& track : Tracks()) track->SetVolumeTarget(0, 0);
  RenderedTrack1->SetVolumeTarget(0, 0);
  RenderedTrack2->SetVolumeTarget(0, 0);
  // PlayRenderedMusicNow returns early when the requested name equals this id; clearing it lets
  // the same piece be started again.
  currentRenderTrackId.clear();
}

void QZCanary::FadeBarTracks(float target, float seconds) {
  for (const auto& track : Tracks()) track->SetVolumeTarget(target, seconds);
}

void QZCanary::Mute() {
  if (QZCanary* c = Singleton()) c->MuteNow();
}
void QZCanary::StartMusic() {
  if (QZCanary* c = Singleton()) c->FadeBarTracks(1, 5);
}
void QZCanary::StopMusic() {
  if (QZCanary* c = Singleton()) c->FadeBarTracks(0, 5);
}

void QZCanary::SwitchToCombat() {
  if (!isMusicEnabled_) return;
  // Ruby drops to 0.3 and stays in the background while Obsidian rises to full; the other four bar
  // tracks keep their volume.
  TrackOf(TrackType::Ruby)->SetVolumeTarget(0.3f, 20);
  TrackOf(TrackType::Obsidian)->SetVolumeTarget(1, 20);
  RenderedTrack1->SetVolumeTarget(0, 3);
  RenderedTrack2->SetVolumeTarget(0, 3);
  BGAmbientTrack->SetVolumeTarget(0, 3);
  currentRenderTrackId.clear();
}

void QZCanary::SwitchToAmbience() {
  if (!isMusicEnabled_) return;
  // The reverse of SwitchToCombat for the same two tracks, over 8 seconds instead of 20.
  TrackOf(TrackType::Ruby)->SetVolumeTarget(1, 8);
  TrackOf(TrackType::Obsidian)->SetVolumeTarget(0, 8);
  RenderedTrack1->SetVolumeTarget(0, 3);
  RenderedTrack2->SetVolumeTarget(0, 3);
  BGAmbientTrack->SetVolumeTarget(0, 3);
  currentRenderTrackId.clear();
}

// ---------------------------------------------------------------- rendered music

void QZCanary::PlayRenderedMusic(const std::string& trackName) { PlayRenderedMusic(trackName, 3, 3); }
void QZCanary::PlayRenderedMusic(const std::string& trackName, float fadeOut) {
  // With a fade-in of 0 the new piece starts at full volume while the old one is still fading.
  PlayRenderedMusic(trackName, 0, fadeOut);
}
void QZCanary::PlayRenderedMusic(const std::string& trackName, float fadeIn, float fadeOut) {
  if (QZCanary* c = Singleton()) c->PlayRenderedMusicNow(trackName, fadeIn, fadeOut);
}

void QZCanary::PlayRenderedMusicNow(const std::string& trackName, float fadeIn, float fadeOut) {
  if (!isMusicEnabled_) return;
  // Placed before the check for the same name, so the bar tracks are brought down even when the
  // piece is already current, for instance after StartMusic has raised them.
  FadeBarTracks(0, 5);
  if (currentRenderTrackId == trackName) return;
  // The outgoing track has to be fetched before the switch, because RenderedTrack() names the
  // incoming one afterwards.
  RenderedTrack()->FadeOut(fadeOut);
  SwitchRenderedTrack();
  const std::shared_ptr<QCTrack> track = RenderedTrack();
  // The incoming track may still be sounding from its own fade-out if pieces change quickly.
  // SetVolumeTarget below then also replaces that fade's callback, which would otherwise stop the
  // new piece.
  track->StopAll();
  if (auto it = clipDictionary.find(trackName); it != clipDictionary.end()) {
    track->SetAndPlayClip(it->second, true, 0);
    // SetAndPlayClip leaves the source at 0.5, so the volume is brought to 0 for the fade to rise
    // from silence.
    track->Volume(0);
    track->SetVolumeTarget(1, fadeIn);
  }
  currentRenderTrackId = trackName;
}

void QZCanary::PlayMapMusic() {
  // A map piece that is already current plays on; a new one is drawn only when something else, or
  // nothing, is current.
  if (std::find(mapMusics.begin(), mapMusics.end(), currentRenderTrackId) != mapMusics.end()) return;
  if (mapMusics.empty()) return;
  const int at = QZDice::RegularRange(0, static_cast<int>(mapMusics.size()));
  PlayRenderedMusicNow(mapMusics[static_cast<std::size_t>(at)], 3, 3);
}

// ---------------------------------------------------------------- ambience

void QZCanary::PlayBGMusic(int zoneID) {
  if (!isMusicEnabled_ || zoneID == bgMusicId) return;
  // Stored before the lookup: a zone without a clip leaves the previous ambience playing, and
  // repeating that zone returns at once. Zone 1 looks for "BG_Z1".
  bgMusicId = zoneID;
  const std::string name = "BG_Z" + std::to_string(zoneID);
  if (auto it = clipDictionary.find(name); it != clipDictionary.end()) {
    host::Log("Play " + name);
    BGAmbientTrack->SetAndPlayClip(it->second, true, 0);
  }
}

void QZCanary::PlayBGMusic(const std::string& ambientName) {
  host::Log(std::string("IsMusicEnabled ") + (isMusicEnabled_ ? "True" : "False"));
  if (!isMusicEnabled_) return;
  // There is no check for the same name here, so every call with a known name starts the clip
  // anew; bgMusicId is left as it was.
  if (auto it = clipDictionary.find(ambientName); it != clipDictionary.end()) {
    host::Log("PlayBGMusic" + ambientName);
    BGAmbientTrack->SetAndPlayClip(it->second, true, 0);
  }
}

void QZCanary::StopBGMusic() {
  BGAmbientTrack->StopAll();
  // Forgetting the zone lets the next request for that same zone start its ambience again.
  bgMusicId = -1;
}

// ---------------------------------------------------------------- sound effects

audio::AudioSource* QZCanary::PlaySoundGameClips(const std::string& soundEffect, bool randomPitch) {
  const host::Vector2 position = CameraXY();
  QZCanary* c = Singleton();
  return c ? c->playSoundEffect_(soundEffect, position, randomPitch) : nullptr;
}

audio::AudioSource* QZCanary::PlaySoundGameClips(const std::string& soundEffect,
                                                 host::Vector2 position, bool randomPitch) {
  QZCanary* c = Singleton();
  return c ? c->playSoundEffect_(soundEffect, position, randomPitch) : nullptr;
}

audio::AudioSource* QZCanary::PlaySoundEffect(const std::string& soundEffect, bool randomPitch) {
  const host::Vector2 position = CameraXY();
  QZCanary* c = Singleton();
  return c ? c->playSoundEffectID_(soundEffect, position, randomPitch) : nullptr;
}

audio::AudioSource* QZCanary::PlaySoundClips(const std::string& soundEffect, bool randomPitch) {
  const host::Vector2 position = CameraXY();
  QZCanary* c = Singleton();
  return c ? c->playSoundEffectClips_(soundEffect, position, randomPitch) : nullptr;
}

audio::AudioSource* QZCanary::playSoundEffect_(const std::string& soundEffect,
                                               host::Vector2 position, bool randomPitch) {
  // Callers have to expect null, both with effects switched off and without sound data on the
  // object.
  if (!isSoundEnabled_) return nullptr;
  QCSoundData* data = SoundEffectData();
  return data ? data->PlaySound(soundEffect, position, randomPitch, 1.0f) : nullptr;
}

audio::AudioSource* QZCanary::playSoundEffectID_(const std::string& soundEffect,
                                                 host::Vector2 position, bool randomPitch) {
  if (!isSoundEnabled_) return nullptr;
  QCSoundData* data = SoundEffectData();
  return data ? data->PlaySoundById(soundEffect, position, randomPitch) : nullptr;
}

audio::AudioSource* QZCanary::playSoundEffectClips_(const std::string& soundEffect,
                                                    host::Vector2 position, bool randomPitch) {
  // The name is looked up as an effect id, with the same limit on repeats; GameClips is not
  // searched.
  return playSoundEffectID_(soundEffect, position, randomPitch);
}

void QZCanary::FadeAudioOut(audio::AudioSource* audioSource) {
  QZCanary* c = Singleton();
  // A source added twice has two entries and loses two steps per frame.
  if (c && c->isSoundEnabled_ && audioSource) c->fadeOutList.emplace_back(audioSource);
}

void QZCanary::Update() {
  // Back to front, so removing the entry just handled leaves the rest of the walk in place.
  const float step = host::Host::Instance().DeltaTime();
  // The test reads i before lowering it, so the unsigned index ends at 0 and an empty list is
  // never entered.
  for (std::size_t i = fadeOutList.size(); i-- > 0;) {
    audio::AudioSource* source = fadeOutList[i].Get();
    if (!source) {
      fadeOutList.erase(fadeOutList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The volume falls by 1 per second, so a source at 0.5 takes half a second. It is left at
    // volume 0, not stopped.
    source->Volume(source->Volume() - step);
    if (source->Volume() <= 0) {
      source->Volume(0);
      fadeOutList.erase(fadeOutList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Clearing the flags once per update lets an id sound again in the next frame, while repeats in
  // between return null.
  if (QCSoundData* data = SoundEffectData()) data->ResetPlayStatus();
  KeepClocksRunning();
}

// ---------------------------------------------------------------- switches and position

bool QZCanary::IsSoundEnabled() {
  QZCanary* c = Singleton();
  return c && c->isSoundEnabled_;
}
void QZCanary::IsSoundEnabled(bool value) {
  // Only the running instance changes here; the Enable and Disable operations also write the
  // preference.
  if (QZCanary* c = Singleton()) c->isSoundEnabled_ = value;
}
bool QZCanary::IsMusicEnabled() {
  QZCanary* c = Singleton();
  return c && c->isMusicEnabled_;
}
void QZCanary::IsMusicEnabled(bool value) {
  if (QZCanary* c = Singleton()) c->isMusicEnabled_ = value;
}

void QZCanary::DisableSoundEffects() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetInt(tSound, 0);
  prefs.Save();
  IsSoundEnabled(false);
}

void QZCanary::EnableSoundEffects() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetInt(tSound, 1);
  prefs.Save();
  IsSoundEnabled(true);
}

void QZCanary::DisableMusic() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetInt(tMusic, 0);
  prefs.Save();
  if (QZCanary* c = Singleton()) {
    c->MuteNow();
    // MuteNow leaves the ambience track alone, so it has to be stopped separately. This also
    // forgets the zone, which can then start again once music is back on.
    c->StopBGMusic();
    c->isMusicEnabled_ = false;
  }
}

void QZCanary::EnableMusic() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetInt(tMusic, 1);
  prefs.Save();
  if (QZCanary* c = Singleton()) {
    // Only the bar tracks rise again; rendered pieces and ambience wait for their next request.
    c->FadeBarTracks(1, 5);
    c->isMusicEnabled_ = true;
  }
}

void QZCanary::SetPosition() { SetPosition(audio::MainCameraPosition()); }

void QZCanary::SetPosition(host::Vector3 position) {
  // The effect sources are children of this object, so moving it carries them along.
  if (QZCanary* c = Singleton()) c->transform().Position(position);
}
