/*
 * Starts the music, then lets a half-second timer drive a fixed programme in which the tick count
 * picks the step. Without an audio manager it says so and adds no timer, so nothing further
 * happens.
 */
#include "app/demo/audio_demo.h"

#include <cstdio>

#include "framework/audio/qz_canary.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"

HOST_METHODS(AudioDemo, HOST_METHOD(AudioDemo, Tick))

void AudioDemo::Start() {
  QZCanary* canary = QZCanary::Singleton();
  Say(canary ? "audio manager up; music fades in over 5 s" : "no audio manager");
  if (!canary) return;
  QZCanary::StartMusic();
  QZTime::Add(QZ::VoidDelegate(this, &AudioDemo::Tick), 0.5f, 0);
}

void AudioDemo::Tick() {
  ++halfSeconds_;
  QZCanary::PlaySoundEffect("NormalClick", true);
  // Ticks 4, 8, 12 and so on play a second clip, about every two seconds.
  if (halfSeconds_ % 4 == 0) QZCanary::PlaySoundGameClips("click", false);
  QZCanary* canary = QZCanary::Singleton();
  // The count rises by one per tick, so no step is skipped when a frame runs long: 12, 20, 32 and
  // 44 fall at about 6, 10, 16 and 22 seconds.
  switch (halfSeconds_) {
    case 12:
      Say("ambience of zone 1");
      canary->PlayBGMusic(1);
      break;
    case 20:
      Say("map music: bars fade out over 5 s, a rendered piece fades in over 3 s");
      canary->PlayMapMusic();
      break;
    case 32:
      Say("combat: rendered piece and ambience out over 3 s, combat drums in over 20 s");
      canary->SwitchToCombat();
      break;
    case 44:
      Say("back to ambience mixing");
      canary->SwitchToAmbience();
      break;
    default:
      break;
  }
}

void AudioDemo::Say(const std::string& what) {
  std::printf("audio demo %6.2f s: %s\n", static_cast<double>(host::Host::Instance().Time()),
              what.c_str());
}
