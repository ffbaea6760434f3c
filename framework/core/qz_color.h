#pragma once
#include <string>
#include <string_view>

#include "platform/host/math_types.h"

// Colours as six-digit hexadecimal text: red, green, blue, two digits each, no prefix.
class QZColor {
 public:
  QZColor() = default;

  // Upper-case digits; alpha is dropped.
  static std::string ColorToHex(host::Color32 color);
  // Reads the first six characters (either case); anything after them is ignored and alpha is
  // 1. Throws std::invalid_argument, naming the text, when it is shorter than six characters or
  // one of them is no hexadecimal digit (a '#' or "0x" prefix included).
  static host::Color HexToColor(std::string_view hex);
};
