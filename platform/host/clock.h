#pragma once
#include <chrono>
#include <functional>

namespace host {

// Calendar fields of a moment, in UTC or local time.
struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The UTC and local clocks. Both can be injected; the local clock is UTC plus an offset,
// taken from the system's time zone unless injected.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint UtcNow() const { return source_ ? source_() : std::chrono::system_clock::now(); }
  DateTime UtcNowFields() const { return Fields(UtcNow(), std::chrono::minutes(0)); }
  DateTime LocalNowFields() const { return Fields(UtcNow(), LocalOffset(UtcNow())); }
  std::chrono::minutes LocalOffset(TimePoint at) const;

  void SetSource(std::function<TimePoint()> source) { source_ = std::move(source); }
  void SetLocalOffset(std::chrono::minutes offset) { offset_ = offset, hasOffset_ = true; }

  static DateTime Fields(TimePoint t, std::chrono::minutes offset);
  static TimePoint FromFields(const DateTime& d, std::chrono::minutes offset);

 private:
  std::function<TimePoint()> source_;
  std::chrono::minutes offset_{0};
  bool hasOffset_ = false;
};

}  // namespace host
