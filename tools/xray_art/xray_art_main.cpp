// Writes the app's pictures into a folder: item_<name>.png (card), item_<name>_xray.png
// (overlay), ad_creative.png (the house ads' picture) and app_mark.png; with a second folder, the
// desktop icon at the sizes of an icon theme (ICONS/<N>x<N>/apps/<app id>.png).
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/capture/png_encoder.h"
#include "tools/xray_art/xray_art.h"

namespace {

// Reports a failure on stderr and returns false instead of stopping, so the caller can go on with
// the other pictures. The last argument is the row stride in bytes: RGBA rows with no padding, so
// 420 pixels make 1680.
bool Write(const std::filesystem::path& folder, const std::string& name, const xray_art::Picture& p) {
  const std::string path = (folder / name).string();
  if (capture::PngEncoder(9).WriteFile(path, p.rgba.data(), p.width, p.height, static_cast<std::size_t>(p.width) * 4))
    return true;
  std::fprintf(stderr, "xray_art: could not write %s\n", path.c_str());
  return false;
}

// Changes ASCII letters only, whatever the locale: "Hand" gives item_hand.png.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program's name too; 3 is refused because an icon folder needs an app id with
  // it.
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: xray_art FOLDER [ICON-FOLDER APP-ID]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // With `ec` this does not throw; a folder that could not be made shows up as failed writes
  // below.
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  for (const std::string& item : xray_art::ItemNames()) {
    // Write stands left of && so that it still runs after an earlier failure.
    ok = Write(folder, "item_" + Lower(item) + ".png", xray_art::CardPicture(item, 420, 320)) && ok;
    ok = Write(folder, "item_" + Lower(item) + "_xray.png", xray_art::OverlayPicture(item, 720, 720)) && ok;
  }
  ok = Write(folder, "ad_creative.png", xray_art::CardPicture("Chest", 960, 540)) && ok;
  ok = Write(folder, "app_mark.png", xray_art::AppMark(360)) && ok;
  if (argc == 4) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string side = std::to_string(size);
      const std::filesystem::path apps = std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
      std::filesystem::create_directories(apps, ec);
      // The mark is drawn anew at each size, not scaled from one picture.
      ok = Write(apps, std::string(argv[3]) + ".png", xray_art::AppMark(size)) && ok;
    }
  }
  return ok ? 0 : 1;
}
