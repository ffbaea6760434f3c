#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace audio {

// The program's choice of output: "auto" takes the desktop's device when there is a desktop
// session and the device opens, and the silent output otherwise.
enum class OutputMode { Auto, Silent, Device, Wav };

std::optional<OutputMode> ParseOutputMode(std::string_view text);

// Puts the chosen output on the audio engine and returns its kind ("device", "wav", "silent").
// A device or file that cannot be opened is logged and leaves the silent output in place.
std::string InstallOutput(OutputMode mode, const std::string& wavPath, bool desktopSession);

}  // namespace audio
