#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/texture.h"

// The items the selection screen offers, in the grid's order, with the number each stores.
namespace scenes {

struct ItemInfo {
  int index;
  const char* name;  // the label, as stored under "name"
  const char* file;  // the pictures' stem in the pictures folder
};

inline constexpr std::array<ItemInfo, 6> kItems{{{0, "Hand", "item_hand"},
                                                 {1, "Foot", "item_foot"},
                                                 {2, "Skull", "item_skull"},
                                                 {4, "Chest", "item_chest"},
                                                 {3, "Phone", "item_phone"},
                                                 {5, "Bag", "item_bag"}}};

// The app's pictures: the folder, and each picture loaded once (a placeholder when missing).
class Pictures {
 public:
  static void SetFolder(std::filesystem::path folder);
  static const std::filesystem::path& Folder();
  // "item_phone" gives item_phone.png of the folder.
  static std::shared_ptr<const ui::Texture> Get(const std::string& stem);
  // The X-ray overlays by stored index (index i is the item that stores i), for ziraList.
  static std::vector<std::shared_ptr<const ui::Texture>> Overlays();
};

}  // namespace scenes
