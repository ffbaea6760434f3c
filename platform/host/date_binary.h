#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The 64-bit date encoding that stored end times and reminder times use: the low 62 bits hold
// ticks of 100 ns since 0001-01-01 00:00, the top two bits the kind. A local time is stored as
// its UTC ticks with the top bit set (so its decimal text is negative) and means the same moment.
enum class DateKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

using DateTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// A moment on the UTC time line, in ticks: wide enough for 0001-01-01, which the nanosecond
// system clock cannot hold.
using DateTime64 = std::chrono::time_point<std::chrono::system_clock, DateTicks>;

struct StoredDate {
  DateTime64 utc;
  DateKind kind = DateKind::Unspecified;
};

// Ticks from 0001-01-01 to 1970-01-01.
inline constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last moment the encoding holds.
inline constexpr std::int64_t kMaxDateTicks = 3'155'378'975'999'999'999;

// The earliest moment, 0001-01-01 00:00 UTC.
DateTime64 EarliestDate();
DateTime64 ToDateTime64(std::chrono::system_clock::time_point t);

// Clamped into 0001-01-01 ... 9999-12-31.
std::int64_t EncodeDate(DateTime64 utc, DateKind kind);
// Empty when the ticks lie outside what the encoding holds.
std::optional<StoredDate> DecodeDate(std::int64_t binary);
// The whole text as a signed 64-bit decimal and then decoded; empty for anything else.
std::optional<StoredDate> ParseStoredDate(std::string_view text);
std::string StoredDateText(DateTime64 utc, DateKind kind);

}  // namespace host
