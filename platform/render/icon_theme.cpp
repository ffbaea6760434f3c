#include "platform/render/icon_theme.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host/log.h"
#include "platform/host/unused_assets.h"
#include "platform/render/image_file.h"

namespace render {
namespace {

// Icon names are looked up as file names: letters, digits and dashes only.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (const char c : name) {
    // Upper case is refused and the underscore accepted. With no dot or slash allowed, the name
    // remains a single path component.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

std::vector<std::filesystem::path> DataDirs() {
  std::vector<std::filesystem::path> dirs;
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string list = env && *env ? env : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  // The <= lets the last piece through, where find gives npos and end becomes the list's size. For
  // "/a:/b" the pieces end at 2 and 5, then start is 6 and the loop stops. Empty and relative
  // entries are dropped.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') dirs.emplace_back(dir);
    start = end + 1;
  }
  return dirs;
}

// Every context folder of the size is searched (actions, status, ui, ...), in name order, so
// a context the theme adds later is found too.
std::optional<ui::Texture> Find(std::string_view name, int size) {
  const std::string folder = std::to_string(size) + "x" + std::to_string(size);
  const std::string file = std::string(name) + ".symbolic.png";
  for (const auto& dir : DataDirs()) {
    std::error_code ec;
    std::vector<std::filesystem::path> contexts;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "icons" / "Adwaita" / folder, ec))
      if (entry.is_directory(ec)) contexts.push_back(entry.path());
    std::sort(contexts.begin(), contexts.end());
    for (const auto& context : contexts) {
      const auto path = context / file;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      std::string error;
      if (auto picture = LoadImageFile(path.string(), &error)) return picture;
      host::Log("Icon " + std::string(name) + " could not be read: " + error);
      return std::nullopt;
    }
  }
  host::Log("Icon " + std::string(name) + " (" + folder + ") is not installed");
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const ui::Texture> SymbolicIcon(std::string_view name, host::Color32 tint, int size) {
  using Key = std::tuple<std::string, int, std::uint32_t>;
  static std::mutex mutex;
  static std::map<Key, std::shared_ptr<const ui::Texture>> cache;
  // Icons nobody shows any more are decoded again when next asked for; missing ones stay
  // remembered, so their log line is not repeated.
  [[maybe_unused]] static const bool unloadable = [] {
    host::RegisterAssetUnloader([] {
      // A use count of 1 means only the cache holds the texture. Holding the lock keeps
      // SymbolicIcon from handing out a new copy between the test and the erase.
      std::lock_guard lock(mutex);
      return static_cast<std::size_t>(
          std::erase_if(cache, [](const auto& entry) { return entry.second && entry.second.use_count() == 1; }));
    });
    return true;
  }();
  const std::uint32_t packed = (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) |
                               (std::uint32_t{tint.b} << 8) | tint.a;
  Key key{std::string(name), size, packed};
  // Held through search and decoding, so two threads asking for the same icon do not both load it;
  // other requests wait meanwhile.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const ui::Texture> result;
  if (!ValidName(name)) {
    host::Log("Icon name refused: " + std::string(name.substr(0, 64)));
  } else if (auto picture = Find(name, size)) {
    // The theme draws in one grey; its alpha is the shape, the tint gives the colour.
    for (host::Color32& p : picture->Pixels()) {
      // Adding 127 rounds the division to nearest: alpha 128 with tint alpha 128 gives (16384 +
      // 127) / 255 = 64. An opaque tint leaves the icon's alpha unchanged.
      p = {tint.r, tint.g, tint.b, static_cast<std::uint8_t>((p.a * tint.a + 127) / 255)};
    }
    picture->Filter(ui::Texture::FilterMode::Bilinear);
    picture->MarkChanged();
    result = std::make_shared<const ui::Texture>(std::move(*picture));
  }
  cache.emplace(std::move(key), result);
  return result;
}

}  // namespace render
