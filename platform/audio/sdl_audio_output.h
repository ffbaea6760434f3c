#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/audio_output.h"

namespace audio {

// The desktop's audio device through SDL2: 48 kHz stereo float, the mixer running on SDL's
// audio thread. SDL converts when the device wants another format.
class SdlAudioOutput final : public AudioOutput {
 public:
  ~SdlAudioOutput() override { SdlAudioOutput::Stop(); }
  const char* Kind() const override { return "device"; }
  // False (with a log line giving SDL's reason) when there is no usable device.
  bool Start(Mixer& mixer) override;
  void Stop() override;
  // Why the last Start failed ("" after a success).
  const std::string& Error() const { return error_; }

 private:
  static void Callback(void* user, std::uint8_t* stream, int length);
  Mixer* mixer_ = nullptr;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  std::string error_;
};

}  // namespace audio
