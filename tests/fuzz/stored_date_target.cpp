// The stored-date text of the preferences: never crashes, and a date it reads is written as text
// that reads back to the same moment and kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/date_binary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto date = host::ParseStoredDate(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!date) return 0;
  const auto again = host::ParseStoredDate(host::StoredDateText(date->utc, date->kind));
  if (!again || again->utc != date->utc || again->kind != date->kind) std::abort();
  return 0;
}
