/*
 * Reads a file through a single descriptor: open it, check type and size, then append chunks until
 * end of file. Each failure returns early with a status and a text in error, and leaves bytes
 * empty. On success error keeps whatever the caller had in it.
 */
#include "platform/host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& bytes,
                           std::string& error, FileLinks links) {
  bytes.clear();
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (links == FileLinks::kRefuse) flags |= O_NOFOLLOW;
  const Descriptor fd(::open(path.c_str(), flags));
  if (fd.Get() < 0) {
    const int e = errno;
    if (e == ELOOP && links == FileLinks::kRefuse) {
      error = "a symbolic link, not a regular file";
      return ReadStatus::kFailed;
    }
    error = std::strerror(e);
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there either.
    return e == ENOENT || e == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the one read even if the name
  // is replaced meanwhile.
  if (::fstat(fd.Get(), &st) != 0) {
    error = std::strerror(errno);
    return ReadStatus::kFailed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string(KindOf(st.st_mode)) + ", not a regular file";
    return ReadStatus::kFailed;
  }
  const auto tooLarge = [&] {
    bytes.clear();
    error = "larger than " + std::to_string(limit) + " bytes";
    return ReadStatus::kTooLarge;
  };
  // Comes before the reserve, which therefore never asks for more than limit bytes.
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return tooLarge();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    // One byte past the limit tells a file that grew from one that fits exactly.
    const std::size_t room = limit - bytes.size() + 1;
    // With limit 10 and 10 bytes held, room is 1: reading 0 bytes means an exact fit, reading 1
    // makes 11 and is refused.
    const ssize_t n = ::read(fd.Get(), buffer, room < sizeof buffer ? room : sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      bytes.clear();
      return ReadStatus::kFailed;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return tooLarge();
  }
  return ReadStatus::kOk;
}

}  // namespace host
