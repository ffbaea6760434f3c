#include "app/screens/n_time.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

enum class Part { S, M, H, Mh, F10, F100, F1000 };

struct Field {
  Part part;
  int digits;  // zero padding: the count of '0' in the field's pattern
};

struct Pattern {
  std::string_view format;
  std::array<Field, 3> fields;
  int count;
  std::array<char, 2> separators;
};

// The fourteen patterns. Without minutes the seconds and their fraction are parted by a colon.
constexpr std::array<Pattern, 14> kPatterns{{
    {"00.0", {{{Part::S, 2}, {Part::F10, 1}}}, 2, {':', 0}},
    {"00.00", {{{Part::S, 2}, {Part::F100, 2}}}, 2, {':', 0}},
    {"00.000", {{{Part::S, 2}, {Part::F1000, 3}}}, 2, {':', 0}},
    {"#0.0", {{{Part::S, 1}, {Part::F10, 1}}}, 2, {':', 0}},
    {"#00.000", {{{Part::S, 2}, {Part::F1000, 3}}}, 2, {':', 0}},
    {"#0:00", {{{Part::M, 1}, {Part::S, 2}}}, 2, {':', 0}},
    {"#00:00", {{{Part::M, 2}, {Part::S, 2}}}, 2, {':', 0}},
    {"0:00.0", {{{Part::M, 1}, {Part::S, 2}, {Part::F10, 1}}}, 3, {':', '.'}},
    {"0:00.00", {{{Part::M, 1}, {Part::S, 2}, {Part::F100, 2}}}, 3, {':', '.'}},
    {"0:00.000", {{{Part::M, 1}, {Part::S, 2}, {Part::F1000, 3}}}, 3, {':', '.'}},
    {"#0:00.0", {{{Part::M, 1}, {Part::S, 2}, {Part::F10, 1}}}, 3, {':', '.'}},
    {"#0:00.00", {{{Part::M, 1}, {Part::S, 2}, {Part::F100, 2}}}, 3, {':', '.'}},
    {"#0:00.000", {{{Part::M, 1}, {Part::S, 2}, {Part::F1000, 3}}}, 3, {':', '.'}},
    {"#00:00:00", {{{Part::H, 2}, {Part::Mh, 2}, {Part::S, 2}}}, 3, {':', ':'}},
}};

float Value(Part part, float t) {
  switch (part) {
    case Part::S: return std::fmod(std::floor(t), 60.0f);
    case Part::M: return std::floor(t / 60.0f);
    case Part::H: return std::floor(t / 60.0f / 60.0f);
    case Part::Mh: return std::floor(std::fmod(t / 60.0f, 60.0f));
    case Part::F10: return std::floor(std::fmod(t * 10.0f, 10.0f));
    case Part::F100: return std::floor(std::fmod(t * 100.0f, 100.0f));
    case Part::F1000: return std::floor(std::fmod(t * 1000.0f, 1000.0f));
  }
  return 0;
}

// A whole number padded with zeros to `digits`, a minus sign in front of the digits.
void AppendPadded(std::string& out, float value, int digits) {
  // Floats beyond this range have no fractional part to lose; clamp so the cast stays defined.
  const double v = std::fmax(-9.2e18, std::fmin(9.2e18, static_cast<double>(value)));
  const auto whole = static_cast<long long>(v);
  char buffer[32];
  const int n = whole < 0 ? std::snprintf(buffer, sizeof buffer, "-%0*lld", digits, -whole)
                          : std::snprintf(buffer, sizeof buffer, "%0*lld", digits, whole);
  out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string NTime::FloatToTime(float toConvert, std::string_view format) {
  for (const Pattern& p : kPatterns) {
    if (p.format != format) continue;
    if (!std::isfinite(toConvert)) return "error";
    std::string out;
    for (int i = 0; i < p.count; ++i) {
      if (i > 0) out.push_back(p.separators[static_cast<std::size_t>(i - 1)]);
      const Field& f = p.fields[static_cast<std::size_t>(i)];
      AppendPadded(out, Value(f.part, toConvert), f.digits);
    }
    return out;
  }
  return "error";
}
