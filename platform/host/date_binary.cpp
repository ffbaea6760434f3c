/*
 * Converts moments between ticks counted from 1970 and one packed 64-bit integer. Encoding shifts
 * the count to the year 1 origin and adds the kind bits; decoding strips them, checks the range
 * and shifts back. The text functions wrap this pair in decimal form.
 */
#include "platform/host/date_binary.h"

#include <algorithm>
#include <charconv>

namespace host {
namespace {

constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kUtcFlag = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
// A local time whose UTC ticks fell below 0 is stored wrapped below this ceiling.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;
constexpr std::int64_t kTicksPerDay = 864'000'000'000ll;

}  // namespace

DateTime64 EarliestDate() { return DateTime64(DateTicks(-kTicksAtUnixEpoch)); }

// The cast truncates toward zero, so 150 ns becomes 1 tick.
DateTime64 ToDateTime64(std::chrono::system_clock::time_point t) {
  return std::chrono::time_point_cast<DateTicks>(t);
}

// The Unix epoch as Utc gives 621355968000000000 + 2^62 = 5233041986427387904; as Local the top
// bit makes it -8602016068854775808.
std::int64_t EncodeDate(DateTime64 utc, DateKind kind) {
  const auto since = utc.time_since_epoch().count();
  // Keep the sum inside int64 before clamping it into the encoding's range.
  const std::int64_t ticks =
      std::clamp<std::int64_t>(since, -kTicksAtUnixEpoch, kMaxDateTicks - kTicksAtUnixEpoch) + kTicksAtUnixEpoch;
  std::uint64_t bits = static_cast<std::uint64_t>(ticks);
  if (kind == DateKind::Utc) bits |= kUtcFlag;
  if (kind == DateKind::Local) bits |= kLocalFlag;
  return static_cast<std::int64_t>(bits);
}

std::optional<StoredDate> DecodeDate(std::int64_t binary) {
  const auto bits = static_cast<std::uint64_t>(binary);
  std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
  DateKind kind = DateKind::Unspecified;
  // Tested first, so a value with both top bits set reads as Local.
  if (bits & kLocalFlag) {
    kind = DateKind::Local;
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
  } else if (bits & kUtcFlag) {
    kind = DateKind::Utc;
  }
  if (ticks < 0 || ticks > kMaxDateTicks) return std::nullopt;
  return StoredDate{DateTime64(DateTicks(ticks - kTicksAtUnixEpoch)), kind};
}

std::optional<StoredDate> ParseStoredDate(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that doesn't fit, so the end check is what rejects "12x";
  // a number too large for 64 bits fails through ec.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return DecodeDate(value);
}

std::string StoredDateText(DateTime64 utc, DateKind kind) { return std::to_string(EncodeDate(utc, kind)); }

}  // namespace host
