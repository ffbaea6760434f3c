#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The text of a preference file, read: a flat JSON object whose values are ints and strings.
struct PrefsText {
  nlohmann::json values = nlohmann::json::object();
  // Values that are not an int or a string (nesting, arrays, floats, out-of-range numbers ...).
  std::size_t droppedCount = 0;
  std::vector<std::string> droppedNames;  // the first few
  std::string error;                      // a syntax or range error; empty when read
  bool notObject = false;                 // the text is JSON, but no object
};

// Reads straight from the parser's events: the values dropped are skipped by counting their
// depth, never built, so a hostile nesting costs neither memory nor stack. Never throws.
PrefsText ReadPrefsText(std::string_view text);

// Text from outside cut to `limit` bytes for a log line, with its full size said.
std::string ShortenedText(std::string text, std::size_t limit);

}  // namespace host
