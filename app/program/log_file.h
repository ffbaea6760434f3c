#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/log.h"

// --log FILE: every log line also goes to a file, written out at the end of every frame.
namespace program {

class LogFile {
 public:
  // Null when the file cannot be made.
  static std::unique_ptr<LogFile> Open(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Writes the lines logged since the last call.
  void Flush();

 private:
  explicit LogFile(std::FILE* file);
  std::FILE* file_;
  host::LogCapture capture_{false};
  int hook_ = 0;
};

}  // namespace program
