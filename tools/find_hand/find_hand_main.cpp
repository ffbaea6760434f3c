// Finds the hand in pictures and prints one JSON line a picture, in the picture's pixels:
// {"file", "found", "palm": {"x", "y", "radius"}, "direction_deg", "fingers": [{"base": {"x",
// "y"}, "tip": {"x", "y"}}]}, the direction 0 for fingers up and clockwise positive.
// usage: find_hand [--draw FOLDER] PICTURE...
//   PICTURE is a JPEG or PNG file, or builtin:SEED@SECONDS for that frame of the built-in
//   camera with that look. --draw writes each picture with the fitted bones on it to
//   FOLDER/<name>.bones.png.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/xray_fit.h"
#include "platform/camera/builtin_scene.h"
#include "platform/capture/png_encoder.h"
#include "platform/render/image_file.h"
#include "platform/vision/hand_finder.h"

namespace {

// Rows are packed without padding, four bytes a pixel, so rgba holds width * height * 4 bytes. The
// strides passed on in Draw and main count on that.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

std::optional<Picture> Load(const std::string& name, std::string& error) {
  if (name.starts_with("builtin:")) {
    const std::string frameName = name.substr(8);
    const std::size_t at = frameName.find('@');
    // stoul and stod throw on text that is no number or is out of range; the catch turns that into
    // the error text and an empty result.
    try {
      const unsigned long seed = std::stoul(frameName.substr(0, at));
      const double seconds = at == std::string::npos ? 1.0 : std::stod(frameName.substr(at + 1));
      camera::BuiltinScene scene(camera::BuiltinLook::FromSeed(static_cast<std::uint32_t>(seed)));
      camera::Frame frame;
      scene.Render(seconds, static_cast<std::uint64_t>(seconds * 30), frame);
      // pixels.size() counts whole pixels, hence the 4. The bytes are copied because the frame
      // ends with this scope.
      return Picture{frame.width, frame.height, std::vector<std::uint8_t>(frame.Bytes(), frame.Bytes() + frame.pixels.size() * 4)};
    } catch (const std::exception&) {
      error = "builtin: needs SEED or SEED@SECONDS";
      return std::nullopt;
    }
  }
  std::optional<ui::Texture> texture = render::LoadImageFile(name, &error);
  if (!texture) return std::nullopt;
  const auto pixels = texture->Pixels();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
  return Picture{texture->Width(), texture->Height(), std::vector<std::uint8_t>(bytes, bytes + pixels.size() * 4)};
}

nlohmann::json Json(const std::string& file, const vision::HandFit& fit) {
  // Coordinates are rounded to a tenth of a pixel: 12.34 becomes 123 / 10.0 = 12.3.
  auto point = [](vision::Point p) { return nlohmann::json{{"x", std::lround(p.x * 10) / 10.0}, {"y", std::lround(p.y * 10) / 10.0}}; };
  nlohmann::json j{{"file", file}, {"found", fit.found}};
  // Without a fit the line carries just the file and found, so a reader has to test found before
  // asking for the other keys.
  if (!fit.found) return j;
  j["palm"] = point(fit.palm);
  // Adds to the object made by the line above; assigning the point after this would drop the
  // radius.
  j["palm"]["radius"] = std::lround(fit.palmRadius * 10) / 10.0;
  j["direction_deg"] = std::lround(fit.directionDeg * 10) / 10.0;
  // Made an array up front, so that a hand with no fitted fingers prints [] and not null.
  j["fingers"] = nlohmann::json::array();
  for (const vision::FingerFit& f : fit.fingers) j["fingers"].push_back({{"base", point(f.base)}, {"tip", point(f.tip)}});
  return j;
}

// The bones over the picture as the X-ray shows them: bright where they are dense.
bool Draw(const std::filesystem::path& folder, const std::string& name, Picture& picture, const vision::HandFit& fit) {
  // The overlay starts as all zeros, fully transparent, so pixels the bones do not touch keep the
  // picture's colour in the blend below.
  xray_art::Picture overlay{picture.width, picture.height, std::vector<std::uint8_t>(picture.rgba.size())};
  scenes::DrawFittedXray(0, fit, 1.0f, 0, nullptr, overlay);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    // The overlay's red byte is read as its grey level and inverted, so dark bone comes out
    // bright. A byte of 51 gives light 0.8 and a bone colour of about 186, 197, 204; at half alpha
    // over a red of 100 the result is 143.
    const float a = overlay.rgba[i + 3] / 255.0f, light = 1 - overlay.rgba[i] / 255.0f;
    const float bone[3] = {232 * light, 246 * light, 255 * light};
    for (int c = 0; c < 3; ++c)
      picture.rgba[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(picture.rgba[i + static_cast<std::size_t>(c)] * (1 - a) + bone[c] * a + 0.5f);
  }
  const std::filesystem::path path(name);
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string stem = ext == ".png" || ext == ".jpg" || ext == ".jpeg" ? path.stem().string() : path.filename().string();
  for (char& c : stem)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
  const std::string out = (folder / (stem + ".bones.png")).string();
  if (capture::PngEncoder().WriteFile(out, picture.rgba.data(), picture.width, picture.height, static_cast<std::size_t>(picture.width) * 4))
    return true;
  std::fprintf(stderr, "find_hand: could not write %s\n", out.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> drawTo;
  std::vector<std::string> pictures;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--draw" && i + 1 < argc) drawTo = argv[++i];
    else if (a == "--help" || a == "-h" || (a.starts_with("--") && a != "--draw")) {
      std::fprintf(a.starts_with("--h") || a == "-h" ? stdout : stderr,
                   "usage: find_hand [--draw FOLDER] PICTURE...\n"
                   "  PICTURE: a JPEG or PNG file, or builtin:SEED@SECONDS (a frame of the built-in camera)\n"
                   "  --draw FOLDER  also write each picture with the fitted bones to FOLDER/NAME.bones.png\n");
      // Asking for help is a success, while an unknown option ends with 2, the same code as giving
      // no picture.
      return a == "--help" || a == "-h" ? 0 : 2;
    } else pictures.push_back(a);
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "usage: find_hand [--draw FOLDER] PICTURE...\n");
    return 2;
  }
  if (drawTo) {
    // With an error code the call does not throw; a folder that could not be made shows up later
    // as a failed write in Draw.
    std::error_code ec;
    std::filesystem::create_directories(*drawTo, ec);
  }
  vision::HandFinder finder;
  // Becomes 1 once a picture cannot be loaded or drawn, and the loop still goes on to the rest. A
  // picture with no hand found is a normal answer and leaves it as it is.
  int status = 0;
  for (const std::string& name : pictures) {
    std::string error;
    std::optional<Picture> picture = Load(name, error);
    if (!picture) {
      std::fprintf(stderr, "find_hand: %s: %s\n", name.c_str(), error.c_str());
      status = 1;
      continue;
    }
    const vision::HandFit fit =
        finder.Find({picture->rgba.data(), picture->width, picture->height, static_cast<std::size_t>(picture->width) * 4});
    std::printf("%s\n", Json(name, fit).dump().c_str());
    // Draw blends into the picture's own pixels, so it has to come after Find has read them.
    if (drawTo && !Draw(*drawTo, name, *picture, fit)) status = 1;
  }
  return status;
}
