/*
 * Empties the log capture into a file at each Present hook, and once more on destruction for lines
 * logged since the last frame.
 */
#include "app/program/log_file.h"

#include "platform/host/host.h"

namespace program {

std::unique_ptr<LogFile> LogFile::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return nullptr;
  return std::unique_ptr<LogFile>(new LogFile(f));
}

LogFile::LogFile(std::FILE* file) : file_(file) {
  hook_ = host::Host::Instance().AddFrameHook(host::FramePhase::Present, [this] { Flush(); });
}

LogFile::~LogFile() {
  // The hook holds `this`, so it must go before the file is closed.
  host::Host::Instance().RemoveFrameHook(hook_);
  Flush();
  std::fclose(file_);
}

void LogFile::Flush() {
  for (const std::string& line : capture_.Lines()) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
  }
  capture_.Clear();
  std::fflush(file_);
}

}  // namespace program
