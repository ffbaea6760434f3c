/*
 * Passes the capture's requests on to Linux, with results and errno handed back as the kernel left
 * them. Calls to ioctl and poll that a signal interrupts are repeated, so callers need not handle
 * EINTR. The class keeps no state of its own.
 */
#include "platform/camera/v4l2_io.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace camera {

std::vector<V4l2Io::Node> SystemV4l2Io::ListNodes() {
  std::vector<Node> nodes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    // Plain "video" has to go here: all_of is true for an empty range and would let it through.
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
    // The change time also moves when owner or permissions change, so a node whose access was
    // altered gets a new identity too.
    const auto changed = static_cast<std::uint64_t>(st.st_ctim.tv_sec) * 1000000000ull +
                         static_cast<std::uint64_t>(st.st_ctim.tv_nsec);
    nodes.push_back({entry.path().string(), changed ^ (static_cast<std::uint64_t>(st.st_ino) << 40) ^
                                                static_cast<std::uint64_t>(st.st_rdev)});
  }
  // video2 before video10.
  std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
    return a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
  });
  return nodes;
}

int SystemV4l2Io::Open(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

int SystemV4l2Io::Close(int fd) { return ::close(fd); }

int SystemV4l2Io::Ioctl(int fd, unsigned long request, void* arg) {
  int rc;
  do rc = ::ioctl(fd, request, arg);
  while (rc == -1 && errno == EINTR);
  return rc;
}

void* SystemV4l2Io::Map(int fd, std::size_t length, off_t offset) {
  return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
}

int SystemV4l2Io::Unmap(void* address, std::size_t length) { return ::munmap(address, length); }

int SystemV4l2Io::MakeWaker() { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

// The counter stays above zero until it is read, so a wake sent before the other thread reaches
// Poll is not lost.
void SystemV4l2Io::Wake(int waker) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(waker, &one, sizeof one);
}

// Each repeat starts with the full timeout again, so a finite wait can last longer than timeoutMs.
int SystemV4l2Io::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  int rc;
  do rc = ::poll(fds, count, timeoutMs);
  while (rc == -1 && errno == EINTR);
  return rc;
}

}  // namespace camera
