#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The app's pictures, drawn from shapes: the X-ray pictures of the items the selection screen
// offers and the app's mark. Each item comes in two forms: the card picture (cyan bones on the
// dark ground) and the overlay that the scan screen lays over the frozen camera picture, where
// the X-ray effects colour it: dense parts dark in grey tissue, straight alpha, like the
// camera's grey picture.
namespace xray_art {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

// "Hand", "Foot", "Skull", "Chest", "Phone", "Bag".
const std::vector<std::string>& ItemNames();
Picture CardPicture(const std::string& item, int width, int height);
Picture OverlayPicture(const std::string& item, int width, int height);
// The app mark: a rounded square with a glowing hand X-ray (also the desktop icon).
Picture AppMark(int side);

}  // namespace xray_art
