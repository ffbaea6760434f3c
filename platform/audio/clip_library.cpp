/*
 * Keeps loaded clips in a map keyed by the path text as given. On a miss it checks the path,
 * decodes the file and stores the result, null included, so a file that failed is not read again.
 */
#include "platform/audio/clip_library.h"

#include "platform/audio/wav_reader.h"
#include "platform/host/log.h"

namespace audio {

ClipPtr ClipLibrary::Load(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::filesystem::path relative(path);
  bool inside = !path.empty() && relative.is_relative() && !relative.has_root_name();
  for (const auto& part : relative)
    if (part == "..") inside = false;
  if (!inside) {
    host::Log("AudioClip: cannot load \"" + std::string(path) + "\": not a path inside the clip folder");
    return nullptr;
  }
  if (!relative.has_extension()) relative += ".wav";
  ClipPtr clip = LoadWavClip((folder_ / relative).string());
  clips_.emplace(std::string(path), clip);
  return clip;
}

}  // namespace audio
