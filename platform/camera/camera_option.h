#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/camera/camera_source.h"

namespace camera {

// The program's choice of cameras: "auto" (the default: the working webcams, else the
// built-in camera), "v4l2" (every webcam) or "v4l2:/dev/videoN" (that one), "builtin",
// "image:PATH" (a JPEG or PNG shown as a still camera) or "none".
struct CameraOption {
  enum class Kind { Auto, V4l2, Builtin, Image, None };
  Kind kind = Kind::Auto;
  std::string argument;  // the node of v4l2:..., the file of image:...
  std::uint32_t builtinLook = 0;  // the built-in camera's look (BuiltinLook::FromSeed)
};

// Null, with a one-line `error`, for anything else. A V4L2 node must be /dev/video<digits>.
std::optional<CameraOption> ParseCameraOption(std::string_view text, std::string* error = nullptr);

// The source for a choice (null for none). `description` says in a few words what was chosen.
std::unique_ptr<CameraSource> MakeCameraSource(const CameraOption& option, std::string* description = nullptr);

// Makes the source, installs it in camera::CameraSystem and logs one line saying which it is.
void InstallCameraSource(const CameraOption& option);

}  // namespace camera
