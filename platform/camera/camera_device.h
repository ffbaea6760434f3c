#pragma once
#include <string>

namespace camera {

// One camera the host offers. The name is what a capture texture is made for; whether it faces
// the user is given where the source knows it.
struct CameraDevice {
  enum class Facing : int { Unknown = 0, Front = 1, Back = 2 };

  std::string name;
  Facing facing = Facing::Unknown;

  bool isFrontFacing() const { return facing == Facing::Front; }
  friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

}  // namespace camera
