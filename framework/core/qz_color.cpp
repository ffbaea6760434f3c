#include "framework/core/qz_color.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace {

std::uint8_t ParseByte(std::string_view hex, std::size_t at) {
  const char* first = hex.data() + at;
  std::uint8_t value = 0;
  const auto [end, error] = std::from_chars(first, first + 2, value, 16);
  if (error != std::errc{} || end != first + 2)
    throw std::invalid_argument("HexToColor: \"" + std::string(hex) +
                                "\" does not start with six hexadecimal digits");
  return value;
}

}  // namespace

std::string QZColor::ColorToHex(host::Color32 color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  const std::uint8_t channels[] = {color.r, color.g, color.b};
  for (std::size_t i = 0; i < 3; ++i) {
    text[2 * i] = kDigits[channels[i] >> 4];
    text[2 * i + 1] = kDigits[channels[i] & 0xF];
  }
  return text;
}

host::Color QZColor::HexToColor(std::string_view hex) {
  if (hex.size() < 6)
    throw std::invalid_argument("HexToColor: \"" + std::string(hex) +
                                "\" is shorter than six hexadecimal digits");
  const host::Color32 bytes{ParseByte(hex, 0), ParseByte(hex, 2), ParseByte(hex, 4), 255};
  return host::ToColor(bytes);
}
