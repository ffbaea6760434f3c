/*
 * Opens the default playback device and lets SDL pull the sound: its audio thread calls Callback,
 * which renders straight into SDL's buffer. Start calls Stop first, so it can be repeated, and
 * Stop releases only what a Start has acquired.
 */
#include "platform/audio/sdl_audio_output.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/mixer.h"
#include "platform/host/log.h"

namespace audio {

bool SdlAudioOutput::Start(Mixer& mixer) {
  Stop();
  error_.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    host::Log("Audio: no audio device (" + error_ + ")");
    return false;
  }
  subsystem_ = true;
  // Set before the device opens, since Callback uses the pointer without a check.
  mixer_ = &mixer;
  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = 512;  // about 11 ms a block
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have;
  // The final 0 permits no departure from the wanted format, so Callback can count on stereo
  // float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Copied before Stop, whose SDL calls could replace the message.
    error_ = SDL_GetError();
    host::Log("Audio: no audio device (" + error_ + ")");
    Stop();
    return false;
  }
  // SDL opens devices paused; callbacks begin here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Stop() {
  // Closing waits for a callback under way, so the mixer is never used after this returns.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  mixer_ = nullptr;
}

void SdlAudioOutput::Callback(void* user, std::uint8_t* stream, int length) {
  auto* self = static_cast<SdlAudioOutput*>(user);
  const int frames = length / static_cast<int>(sizeof(float) * Mixer::kChannels);
  self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace audio
