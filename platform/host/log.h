#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The host's log: plain lines, no level or prefix, to stderr. Control bytes in a line (newline,
// NUL, escape...) are written as \xNN, so every call is exactly one line.
void Log(std::string_view line);

// `text` with its control bytes written as \xNN, for any line shown to the user.
std::string EscapedLogText(std::string_view text);

// Collects every logged line while it lives (tests); lines still go to stderr unless muted.
class LogCapture {
 public:
  explicit LogCapture(bool muteStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log(std::string_view line);
  std::vector<std::string> lines_;
  bool mute_;
  LogCapture* previous_;
};

}  // namespace host
