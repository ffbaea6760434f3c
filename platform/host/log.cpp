#include "platform/host/log.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {
LogCapture* g_capture = nullptr;

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

}  // namespace

std::string EscapedLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!IsControl(c)) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

void Log(std::string_view text) {
  // Paths, names and messages from outside end up here: a newline in one must not start a line
  // of its own, nor a NUL cut it, nor a terminal escape reach the terminal.
  std::string escaped;
  std::string_view line = text;
  if (std::any_of(text.begin(), text.end(), IsControl)) {
    escaped = EscapedLogText(text);
    line = escaped;
  }
  bool mute = false;
  for (LogCapture* c = g_capture; c; c = c->previous_) {
    c->lines_.emplace_back(line);
    mute = mute || c->mute_;
  }
  if (!mute) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

LogCapture::LogCapture(bool muteStderr) : mute_(muteStderr), previous_(g_capture) {
  g_capture = this;
}

// Captures must end in reverse order of construction, since this puts back the top seen at
// construction.
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace host
