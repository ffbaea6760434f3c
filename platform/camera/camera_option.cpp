#include "platform/camera/camera_option.h"

#include <algorithm>

#include "platform/camera/builtin_source.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/fallback_source.h"
#include "platform/camera/still_image_source.h"
#include "platform/camera/v4l2_source.h"
#include "platform/host/log.h"

namespace camera {
namespace {

bool IsVideoNode(std::string_view path) {
  constexpr std::string_view prefix = "/dev/video";
  // The size test also refuses the bare prefix, so at least one digit follows: /dev/video12
  // passes, /dev/video and /dev/video0/x do not.
  if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = path.substr(prefix.size());
  return digits.size() <= 4 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<CameraOption> ParseCameraOption(std::string_view text, std::string* error) {
  // Returns the empty result itself, so a refusal is a single return; on success the caller's
  // error string is left as it was.
  auto fail = [&](std::string why) -> std::optional<CameraOption> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text == "auto") return CameraOption{CameraOption::Kind::Auto, {}};
  if (text == "builtin") return CameraOption{CameraOption::Kind::Builtin, {}};
  if (text == "none") return CameraOption{CameraOption::Kind::None, {}};
  if (text == "v4l2") return CameraOption{CameraOption::Kind::V4l2, {}};
  // With the colon a node is required: plain v4l2 leaves the argument empty, which means every
  // webcam, while v4l2: with nothing after it is refused.
  if (text.starts_with("v4l2:")) {
    const std::string_view node = text.substr(5);
    if (!IsVideoNode(node)) return fail("camera: v4l2 needs a node like /dev/video0, not '" + std::string(node) + "'");
    return CameraOption{CameraOption::Kind::V4l2, std::string(node)};
  }
  if (text.starts_with("image:")) {
    const std::string_view path = text.substr(6);
    if (path.empty()) return fail("camera: image: needs the path of a JPEG or PNG file");
    return CameraOption{CameraOption::Kind::Image, std::string(path)};
  }
  return fail("camera: unknown camera '" + std::string(text) +
              "' (use auto, v4l2, v4l2:/dev/videoN, builtin, image:PATH or none)");
}

std::unique_ptr<CameraSource> MakeCameraSource(const CameraOption& option, std::string* description) {
  auto say = [description](std::string text) {
    if (description) *description = std::move(text);
  };
  switch (option.kind) {
    case CameraOption::Kind::None:
      say("no camera");
      return nullptr;
    case CameraOption::Kind::Builtin:
      say("the built-in camera");
      return std::make_unique<BuiltinSource>(option.builtinLook);
    case CameraOption::Kind::Image:
      say("the still picture " + option.argument);
      return std::make_unique<StillImageSource>(option.argument);
    case CameraOption::Kind::V4l2: {
      say(option.argument.empty() ? "the webcams" : "the webcam " + option.argument);
      // The busy or unusable webcam is passed over for the next one; no synthetic stand-in.
      return std::make_unique<FallbackSource>(
          std::make_unique<V4l2Source>(std::make_shared<SystemV4l2Io>(), option.argument), nullptr);
    }
    case CameraOption::Kind::Auto:
    default: {
      auto webcams = std::make_unique<V4l2Source>(std::make_shared<SystemV4l2Io>());
      const bool any = !webcams->Devices().empty();
      say(any ? "the webcams, else the built-in camera" : "the built-in camera (no webcam found)");
      return std::make_unique<FallbackSource>(std::move(webcams), std::make_unique<BuiltinSource>(option.builtinLook));
    }
  }
}

void InstallCameraSource(const CameraOption& option) {
  std::string description;
  std::unique_ptr<CameraSource> source = MakeCameraSource(option, &description);
  host::Log("camera: using " + description);
  // For none the source is null; installing it still replaces an earlier one, after which no
  // cameras are listed.
  CameraSystem::Install(std::move(source));
}

}  // namespace camera
