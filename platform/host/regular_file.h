#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

// How a file the program reads may be reached.
enum class FileLinks {
  kRefuse,  // the program's own files: a link planted at the name is never followed
  kFollow,  // a path the user named, or installed assets: a link to a regular file is fine
};

enum class ReadStatus { kOk, kMissing, kTooLarge, kFailed };

// Reads a whole regular file of at most `limit` bytes into `bytes`. Nothing else is read: a
// folder, FIFO, socket or device at the name is refused at once (the open never blocks), and a
// file that grows past `limit` while being read is cut off there and refused. On anything but
// kOk, `error` says why in a few words ("a FIFO, not a regular file"), for a line that names the
// file; nothing is thrown.
ReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& bytes,
                           std::string& error, FileLinks links = FileLinks::kRefuse);

}  // namespace host
