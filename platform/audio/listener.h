#pragma once
#include "platform/host/math_types.h"

namespace audio {

// The tag that marks the scene's main camera; the listener sits at its position.
inline constexpr const char* kMainCameraTag = "MainCamera";

// World position of the main camera: the first active object tagged "MainCamera", or the
// origin when the scene has none.
host::Vector3 MainCameraPosition();

}  // namespace audio
