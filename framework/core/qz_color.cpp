/*
 * Converts between 8-bit colour channels and six-digit hexadecimal text. Writing splits each byte
 * into two digits looked up in a table. Reading checks the length once, then parses three
 * two-character pairs, and either failure throws with a shortened, escaped copy of the input.
 */
#include "framework/core/qz_color.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// The text as the error names it: it comes from outside, so it is cut short and anything not
// printable is written as \xNN.
std::string Quoted(std::string_view hex) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::size_t kShown = 16;
  std::string text = "\"";
  for (std::size_t i = 0; i < hex.size() && i < kShown; ++i) {
    // Plain char may be signed; a negative value would give a negative index into kHex below.
    const auto c = static_cast<unsigned char>(hex[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  text += '"';
  if (hex.size() > kShown) text += " (" + std::to_string(hex.size()) + " characters)";
  return text;
}

// Reads two characters without a bounds check, so the caller must already know that at + 2 lies
// within the text.
std::uint8_t ParseByte(std::string_view hex, std::size_t at) {
  const char* first = hex.data() + at;
  std::uint8_t value = 0;
  const auto [end, error] = std::from_chars(first, first + 2, value, 16);
  // from_chars stops quietly at the first non-digit: "1G" yields 1 with no error, and only the end
  // check rejects it.
  if (error != std::errc{} || end != first + 2)
    throw std::invalid_argument("HexToColor: " + Quoted(hex) + " does not start with six hexadecimal digits");
  return value;
}

}  // namespace

std::string QZColor::ColorToHex(host::Color32 color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  const std::uint8_t channels[] = {color.r, color.g, color.b};
  for (std::size_t i = 0; i < 3; ++i) {
    // High nibble first: 200 is 0xC8, so 12 gives 'C' and 8 gives '8'.
    text[2 * i] = kDigits[channels[i] >> 4];
    text[2 * i + 1] = kDigits[channels[i] & 0xF];
  }
  return text;
}

host::Color QZColor::HexToColor(std::string_view hex) {
  if (hex.size() < 6)
    throw std::invalid_argument("HexToColor: " + Quoted(hex) + " is shorter than six hexadecimal digits");
  const host::Color32 bytes{ParseByte(hex, 0), ParseByte(hex, 2), ParseByte(hex, 4), 255};
  return host::ToColor(bytes);
}
