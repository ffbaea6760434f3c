#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

class QCSet;
class QCSoundData;
class QCTrack;

// The audio manager: sound effects by clip name and by id, bar-timed music over six tracks,
// rendered pieces with a cross-fade between two tracks, a looping ambience, and the sound and
// music switches in the preference store. A singleton component made from the stored template
// "Canary" on first use and kept across scene loads; reached through the static operations.
class QZCanary : public host::Behaviour {
  HOST_COMPONENT(QZCanary, host::Behaviour)

  enum class TrackType : int { Ruby = 0, Topaz = 1, Emerald = 2, Sapphire = 3, Ivory = 4, Obsidian = 5 };
  static constexpr int kTrackTypeCount = 6;
  enum class SetType : int {
    Set1 = 0, Set2 = 1, Set3 = 2, Set4 = 3, Set5 = 4, Set6 = 5,
    Set7 = 6, Set8 = 7, Set9 = 8, Set10 = 9, Set11 = 10, Set12 = 11,
  };
  static constexpr int kSetTypeCount = 12;

  QZCanary() = default;
  QZCanary(const QZCanary&) = default;

  // --- static: each reaches the singleton, making it when needed ---
  static QZCanary* Singleton();
  static bool IsSoundEnabled();
  static void IsSoundEnabled(bool value);
  static bool IsMusicEnabled();
  static void IsMusicEnabled(bool value);
  static void SetPosition();
  static void SetPosition(host::Vector3 position);
  static void Mute();
  static void StartMusic();
  static void StopMusic();
  static audio::AudioSource* PlaySoundGameClips(const std::string& soundEffect, bool randomPitch);
  static audio::AudioSource* PlaySoundGameClips(const std::string& soundEffect,
                                                host::Vector2 position, bool randomPitch);
  static audio::AudioSource* PlaySoundEffect(const std::string& soundEffect, bool randomPitch);
  static audio::AudioSource* PlaySoundClips(const std::string& soundEffect, bool randomPitch);
  static void FadeAudioOut(audio::AudioSource* audioSource);
  static void PlayRenderedMusic(const std::string& trackName);
  static void PlayRenderedMusic(const std::string& trackName, float fadeOut);
  static void PlayRenderedMusic(const std::string& trackName, float fadeIn, float fadeOut);
  static void DisableSoundEffects();
  static void EnableSoundEffects();
  static void DisableMusic();
  static void EnableMusic();

  // --- instance ---
  QCSoundData* SoundEffectData();
  // The live sets, in component order (cached on first read).
  std::vector<QCSet*> Sets();
  const std::vector<std::shared_ptr<QCTrack>>& Tracks();
  // Does nothing: the set-up runs once, from Singleton().
  void Initialize() {}
  // design name: _PlaySoundEffect
  audio::AudioSource* playSoundEffect_(const std::string& soundEffect, host::Vector2 position,
                                       bool randomPitch);
  // design name: _PlaySoundEffectID
  audio::AudioSource* playSoundEffectID_(const std::string& soundEffect, host::Vector2 position,
                                         bool randomPitch);
  // design name: _PlaySoundEffectClips
  audio::AudioSource* playSoundEffectClips_(const std::string& soundEffect,
                                            host::Vector2 position, bool randomPitch);
  void SwitchToCombat();
  void SwitchToAmbience();
  void PlayMapMusic();
  void PlayBGMusic(int zoneID);
  void PlayBGMusic(const std::string& ambientName);
  void StopBGMusic();
  void RecalibrateTimers();
  QCSet* SetOf(SetType type);
  std::shared_ptr<QCTrack> TrackOf(TrackType type);

  void Update() override;

  // --- fields ---
  host::Ref<QCSet> currentSet;
  static constexpr const char* tSound = "tSound";
  static constexpr const char* tMusic = "tMusic";
  std::vector<std::string> mapMusics{"Overworld1", "Overworld2"};
  int bgMusicId = -1;
  std::string currentRenderTrackId;
  std::vector<host::Ref<audio::AudioSource>> fadeOutList;
  std::shared_ptr<QCTrack> RenderedTrack1;
  std::shared_ptr<QCTrack> RenderedTrack2;
  std::shared_ptr<QCTrack> BGAmbientTrack;
  float defaultSetLength = 25.6f;
  std::vector<audio::ClipPtr> renderedClips;
  std::unordered_map<std::string, audio::ClipPtr> clipDictionary;

 private:
  void initialize_();  // design name: _Initialize
  void ExecuteNextBar();
  // The bar clock and the tracks' fades run on the time service, which a screen may empty
  // (RemoveAll): checked once a frame, they carry on from where they were.
  void KeepClocksRunning();
  void AutoChangeToNewSet();
  void SwitchRenderedTrack();
  std::shared_ptr<QCTrack> RenderedTrack();
  void MuteNow();
  void FadeBarTracks(float target, float seconds);
  void PlayRenderedMusicNow(const std::string& trackName, float fadeIn, float fadeOut);
  void DisableMusicNow();
  static void ResetStatics();

  bool isSoundEnabled_ = true;  // design name: _IsSoundEnabled
  bool isMusicEnabled_ = true;  // design name: _IsMusicEnabled
  bool soundEffectDataFirstGet_ = false;  // design name: _SoundEffectDataFirstGet
  host::Ref<QCSoundData> soundEffectData_;  // design name: _SoundEffectData
  std::optional<std::vector<host::Ref<QCSet>>> sets_;  // design name: _Sets
  std::optional<std::vector<std::shared_ptr<QCTrack>>> tracks_;  // design name: _Tracks
  std::shared_ptr<QCTrack> renderedTrack_;  // design name: _RenderedTrack
  bool barClockArmed_ = false;

  static host::Ref<QZCanary> singleton_;  // design name: _Singleton
};
