#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace audio {

// The host's clip loading by path: a clip named by its path under one folder ("BG_Z1" or
// "music/BG_Z1.wav"; without an extension ".wav" is meant), decoded once and shared. A path
// that leaves the folder (absolute, or with "..") is refused with a log line, as is a missing
// or undecodable file; the result is then null.
class ClipLibrary {
 public:
  explicit ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ClipPtr Load(std::string_view path);

 private:
  std::filesystem::path folder_;
  std::map<std::string, ClipPtr, std::less<>> clips_;
};

}  // namespace audio
