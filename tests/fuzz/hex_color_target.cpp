// The hex-colour parser: refuses with std::invalid_argument or reads a colour whose text reads
// back to the same colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "framework/core/qz_color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Color color;
  try {
    color = QZColor::HexToColor(text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (!(color.r >= 0 && color.r <= 1 && color.g >= 0 && color.g <= 1 && color.b >= 0 && color.b <= 1 && color.a == 1))
    std::abort();
  const host::Color again = QZColor::HexToColor(QZColor::ColorToHex(host::ToColor32(color)));
  if (again.r != color.r || again.g != color.g || again.b != color.b) std::abort();
  return 0;
}
