#pragma once
#include <initializer_list>
#include <vector>

#include "platform/host/math_types.h"

namespace render {

// Piecewise-linear colour gradient over 0..1.
class ColorRamp {
 public:
  struct Stop {
    float position = 0;
    host::Color color;
  };

  ColorRamp() = default;
  // Stops are sorted by position; an empty ramp evaluates to black.
  ColorRamp(std::initializer_list<Stop> stops);
  explicit ColorRamp(std::vector<Stop> stops);

  // Clamped to the first and last stop outside their range.
  host::Color Evaluate(float t) const;
  const std::vector<Stop>& Stops() const { return stops_; }

  // Near-black blue through deep blue and electric cyan to white.
  static ColorRamp Electric();

 private:
  std::vector<Stop> stops_;
};

}  // namespace render
