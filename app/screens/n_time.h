#pragma once
#include <string>
#include <string_view>

// Seconds as display text in one of fourteen fixed patterns.
class NTime {
 public:
  // `format` names the pattern ("00.0", "#0:00.00", "#00:00:00", ...); any other gives "error".
  // The parts are computed in single precision and rounded down; a pattern's "0" digits are
  // always shown and "#" digits only when significant. A time that is not a number gives "error".
  static std::string FloatToTime(float toConvert, std::string_view format);
};
