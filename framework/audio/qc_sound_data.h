#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

// The sound effects: effects by id (each with variants played in turn, at most once a frame),
// effects by clip name, and the ring of 35 sources they play on.
class QCSoundData : public host::Component {
  HOST_COMPONENT_NO_METHODS(QCSoundData, host::Component)

  static constexpr int kSourceCount = 35;

  struct QCSoundEffectClip {
    std::string name;
    std::vector<audio::ClipPtr> audioClip;
    int currentIndex = 0;
    bool hasBeenPlayed = false;
  };

  // Builds the id table and the source ring (children "Sound Effect Source 0".."34").
  void Initialize();
  audio::AudioSource* CurrentAudioSource() const;
  // By clip name; an unknown name plays the silent "noClip". Returns the source used.
  audio::AudioSource* PlaySound(const std::string& soundName, host::Vector2 position,
                                bool randomPitch, float volume);
  // By id; none for an unknown id, or one that already sounded since the last reset.
  audio::AudioSource* PlaySoundById(const std::string& soundName, host::Vector2 position,
                                    bool randomPitch);
  void ResetPlayStatus();

  std::vector<QCSoundEffectClip> clips;
  std::vector<audio::ClipPtr> GameClips;
  // Id to its entry in `clips`; the first entry of an id keeps it.
  std::unordered_map<std::string, std::size_t> soundDictionary;
  std::vector<host::Ref<audio::AudioSource>> audioSources;
  int currentSourceIndex = 0;

 private:
  audio::AudioSource* Start(const audio::ClipPtr& clip, host::Vector2 position, bool randomPitch,
                            float volume);
  audio::ClipPtr noClip_;
};
