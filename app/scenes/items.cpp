/*
 * Loads pictures from one folder and keeps each under its stem, so later requests share the same
 * texture. SetFolder comes before the first Get, which builds its path from the folder set at that
 * moment.
 */
#include "app/scenes/items.h"

#include <map>

#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/render/image_file.h"

namespace scenes {
namespace {

struct Store {
  std::filesystem::path folder;
  std::map<std::string, std::shared_ptr<const ui::Texture>> loaded;
};

Store& Shelf() {
  static Store store;
  return store;
}

}  // namespace

void Pictures::SetFolder(std::filesystem::path folder) {
  Shelf().folder = std::move(folder);
  // Entries are keyed by stem alone, so without this the old folder's pictures would still be
  // returned. Textures already handed out stay alive through their shared pointers.
  Shelf().loaded.clear();
}

const std::filesystem::path& Pictures::Folder() { return Shelf().folder; }

std::shared_ptr<const ui::Texture> Pictures::Get(const std::string& stem) {
  Store& s = Shelf();
  if (auto it = s.loaded.find(stem); it != s.loaded.end()) return it->second;
  std::string error;
  const std::filesystem::path path = s.folder / (stem + ".png");
  std::shared_ptr<const ui::Texture> picture;
  if (auto decoded = render::LoadImageFile(path.string(), &error)) {
    picture = std::make_shared<ui::Texture>(std::move(*decoded));
  } else {
    host::Log("Picture " + path.string() + " could not be loaded: " + error);
    picture = std::make_shared<ui::Texture>(1, 1);  // transparent, so the layout stays
  }
  // The placeholder is stored too, so a missing file is tried and logged once until the folder is
  // set again.
  s.loaded.emplace(stem, picture);
  return picture;
}

std::vector<std::shared_ptr<const ui::Texture>> Pictures::Overlays() {
  std::vector<std::shared_ptr<const ui::Texture>> list(kItems.size());
  // Placed by stored number, not grid position: Chest is fourth in the grid but stores 4, so its
  // overlay goes to list[4].
  for (const ItemInfo& item : kItems)
    if (item.index >= 0 && static_cast<std::size_t>(item.index) < list.size())
      list[static_cast<std::size_t>(item.index)] = Get(std::string(item.file) + "_xray");
  return list;
}

}  // namespace scenes
