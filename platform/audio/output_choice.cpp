/*
 * Turns the option text into a mode, builds the output for it and hands ownership to the shared
 * AudioEngine. The kind returned is read back from the engine, so it names the output in use
 * rather than the one asked for.
 */
#include "platform/audio/output_choice.h"

#include <memory>

#include "platform/audio/audio_engine.h"
#include "platform/audio/frame_clocked_output.h"
#include "platform/audio/sdl_audio_output.h"

namespace audio {

std::optional<OutputMode> ParseOutputMode(std::string_view text) {
  if (text == "auto") return OutputMode::Auto;
  if (text == "silent") return OutputMode::Silent;
  if (text == "device") return OutputMode::Device;
  if (text == "wav") return OutputMode::Wav;
  // Matching is exact and case-sensitive: "WAV" or an empty text gives no value, and the caller
  // decides what follows.
  return std::nullopt;
}

std::string InstallOutput(OutputMode mode, const std::string& wavPath, bool desktopSession) {
  AudioEngine& engine = AudioEngine::Instance();
  std::unique_ptr<AudioOutput> output;
  switch (mode) {
    case OutputMode::Wav:
      output = std::make_unique<WavFileOutput>(wavPath);
      break;
    case OutputMode::Device:
      output = std::make_unique<SdlAudioOutput>();
      break;
    // Only this mode looks at desktopSession; Device tries the device regardless.
    case OutputMode::Auto:
      if (desktopSession) output = std::make_unique<SdlAudioOutput>();
      else output = std::make_unique<SilentOutput>();
      break;
    case OutputMode::Silent:
      output = std::make_unique<SilentOutput>();
      break;
  }
  engine.UseOutput(std::move(output));
  return engine.Output().Kind();
}

}  // namespace audio
