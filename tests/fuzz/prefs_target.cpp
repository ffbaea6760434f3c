// The preference reader: never throws or crashes, keeps only ints and strings, and what it keeps
// is written as text that reads back the same with nothing dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/prefs_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const host::PrefsText read = host::ReadPrefsText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.values.is_object()) std::abort();
  if ((!read.error.empty() || read.notObject) && !read.values.empty()) std::abort();
  for (const auto& [key, value] : read.values.items()) {
    (void)key;
    if (!value.is_number_integer() && !value.is_string()) std::abort();
  }
  const host::PrefsText again = host::ReadPrefsText(read.values.dump(2));
  if (!again.error.empty() || again.notObject || again.droppedCount != 0 || again.values != read.values)
    std::abort();
  return 0;
}
