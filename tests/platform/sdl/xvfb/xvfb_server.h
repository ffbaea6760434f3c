#pragma once
#include <string>

#include <sys/types.h>

namespace sdl_test {

// An Xvfb server started for the test process, on a display number it picks itself; stopped
// (by its process id) when this object goes.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0 && !display_.empty(); }
  // ":N", or empty.
  const std::string& Display() const { return display_; }
  // Why it could not start.
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace sdl_test
