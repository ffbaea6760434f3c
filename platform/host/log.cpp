/*
 * Writes log lines to stderr and first copies each into every live capture; captures form a stack
 * linked through previous_, with g_capture as its top.
 */
#include "platform/host/log.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {
LogCapture* g_capture = nullptr;
}

void Log(std::string_view line) {
  bool mute = false;
  for (LogCapture* c = g_capture; c; c = c->previous_) {
    c->lines_.emplace_back(line);
    // One muting capture anywhere in the stack is enough to silence stderr.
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
