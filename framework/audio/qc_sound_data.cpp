/*
 * Plays sound effects on a fixed ring of sources taken in turn, so once the ring has gone round, a
 * new sound reuses the source that was started longest ago. The lookups by clip name and by id
 * both end in Start, which sets up the current source and moves the ring on. Initialize has to run
 * first, since it creates the sources and the id table.
 */
#include "framework/audio/qc_sound_data.h"

#include "platform/audio/listener.h"
#include "platform/host/scene_object.h"
#include "platform/host/host.h"
#include "platform/host/log.h"

void QCSoundData::Initialize() {
  soundDictionary.clear();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (!soundDictionary.emplace(clips[i].name, i).second)
      host::Log("QCSoundData: effect id \"" + clips[i].name + "\" is used twice; the first keeps it");
  }
  host::Host& host = host::Host::Instance();
  audioSources.assign(kSourceCount, nullptr);
  for (int i = 0; i < kSourceCount; ++i) {
    host::SceneObject* object = host.CreateObject("Sound Effect Source " + std::to_string(i));
    auto* source = object->AddComponent<audio::AudioSource>();
    audioSources[static_cast<std::size_t>(i)] = source;
    object->SetParent(&sceneObject());
    source->DopplerLevel(0);
    source->MaxDistance(800);
    source->SpatialBlend(0.5f);
    source->RolloffMode(audio::AudioRolloffMode::Linear);
  }
}

audio::AudioSource* QCSoundData::CurrentAudioSource() const {
  // Before Initialize the ring is empty, so even index 0 is out of range and gives null.
  if (currentSourceIndex < 0 || currentSourceIndex >= static_cast<int>(audioSources.size()))
    return nullptr;
  return audioSources[static_cast<std::size_t>(currentSourceIndex)].Get();
}

audio::AudioSource* QCSoundData::Start(const audio::ClipPtr& clip, host::Vector2 position,
                                       bool randomPitch, float volume) {
  audio::AudioSource* source = CurrentAudioSource();
  if (source) {
    source->Volume(volume);
    source->Clip(clip);
    // A draw of 0.2 gives 0.75 + 0.5 * 0.2 = 0.85; without random pitch the clip plays at 1.
    source->Pitch(randomPitch ? 0.75f + 0.5f * host::Host::Instance().AudioRandom().Value() : 1.0f);
    source->Play();
    // Taking the camera's depth leaves only the x and y offsets to count as distance from the
    // camera.
    source->transform().Position({position.x, position.y, audio::MainCameraPosition().z});
  }
  if (++currentSourceIndex >= kSourceCount) currentSourceIndex = 0;
  return source;
}

audio::AudioSource* QCSoundData::PlaySound(const std::string& soundName, host::Vector2 position,
                                           bool randomPitch, float volume) {
  // Built on the first request and then kept for every later miss.
  if (!noClip_) noClip_ = audio::AudioClip::Create("noClip", 0, 1, 440, true);
  audio::ClipPtr chosen = noClip_;
  for (const audio::ClipPtr& c : GameClips)
    if (c && c->Name() == soundName) {
      chosen = c;
      break;
    }
  return Start(chosen, position, randomPitch, volume);
}

audio::AudioSource* QCSoundData::PlaySoundById(const std::string& soundName,
                                               host::Vector2 position, bool randomPitch) {
  const auto it = soundDictionary.find(soundName);
  if (it == soundDictionary.end()) return nullptr;
  QCSoundEffectClip& entry = clips[it->second];
  // An entry without variants has nothing to play: like an unknown id.
  if (entry.hasBeenPlayed || entry.audioClip.empty()) return nullptr;
  entry.hasBeenPlayed = true;
  // The index is a public field, so a value outside the variants restarts at the first one.
  if (entry.currentIndex < 0 || entry.currentIndex >= static_cast<int>(entry.audioClip.size()))
    entry.currentIndex = 0;
  const audio::ClipPtr clip = entry.audioClip[static_cast<std::size_t>(entry.currentIndex)];
  // With three variants the index runs 0, 1, 2, 0.
  if (++entry.currentIndex >= static_cast<int>(entry.audioClip.size())) entry.currentIndex = 0;
  return Start(clip, position, randomPitch, 1.0f);
}

void QCSoundData::ResetPlayStatus() {
  for (QCSoundEffectClip& c : clips) c.hasBeenPlayed = false;
}
