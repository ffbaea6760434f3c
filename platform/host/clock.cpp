/*
 * Converts between moments and calendar fields at a given offset from UTC. Fields adds the offset
 * before splitting; FromFields subtracts it after summing, so a round trip keeps everything down
 * to the millisecond.
 */
#include "platform/host/clock.h"

#include <ctime>

namespace host {

std::chrono::minutes Clock::LocalOffset(TimePoint at) const {
  if (hasOffset_) return offset_;
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::chrono::minutes(0);
  // tm_gmtoff counts seconds east of UTC: 19800 becomes 330 minutes.
  return std::chrono::minutes(local.tm_gmtoff / 60);
}

DateTime Clock::Fields(TimePoint t, std::chrono::minutes offset) {
  using namespace std::chrono;
  const auto shifted = t + offset;
  // Rounds down, not toward zero: one millisecond before the epoch falls on the previous day at
  // 23:59:59.999, so the time within the day is never negative.
  const auto days = floor<std::chrono::days>(shifted);
  const year_month_day ymd{days};
  const auto inDay = shifted - days;
  const hh_mm_ss<milliseconds> hms{duration_cast<milliseconds>(inDay)};
  DateTime d;
  d.year = static_cast<int>(ymd.year());
  d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  d.hour = static_cast<int>(hms.hours().count());
  d.minute = static_cast<int>(hms.minutes().count());
  d.second = static_cast<int>(hms.seconds().count());
  d.millisecond = static_cast<int>(hms.subseconds().count());
  return d;
}

Clock::TimePoint Clock::FromFields(const DateTime& d, std::chrono::minutes offset) {
  using namespace std::chrono;
  const sys_days days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                      day{static_cast<unsigned>(d.day)}};
  // Times past the end of a day carry over: hour 24 becomes midnight of the next day.
  const auto t = days + hours{d.hour} + minutes{d.minute} + seconds{d.second} +
                 milliseconds{d.millisecond};
  return time_point_cast<system_clock::duration>(t - offset);
}

}  // namespace host
