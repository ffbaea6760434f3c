#pragma once
#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camera {

// The few system calls V4L2 capture makes, behind one interface so that tests drive the
// capture with a scripted device instead of a webcam. Calls return what the system calls
// return, with the error number in errno.
class V4l2Io {
 public:
  struct Node {
    std::string path;            // "/dev/video0"
    std::uint64_t identity = 0;  // changes when the node is replaced (a device unplugged and back)
  };

  virtual ~V4l2Io() = default;
  // The video nodes present now, in name order.
  virtual std::vector<Node> ListNodes() = 0;
  virtual int Open(const std::string& path) = 0;  // read-write, non-blocking, close-on-exec
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual void* Map(int fd, std::size_t length, off_t offset) = 0;  // MAP_FAILED on failure
  virtual int Unmap(void* address, std::size_t length) = 0;
  // A descriptor that becomes readable once Wake is called on it; for stopping a waiting thread.
  virtual int MakeWaker() = 0;
  virtual void Wake(int waker) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

// The real calls, on the nodes of /dev.
class SystemV4l2Io : public V4l2Io {
 public:
  std::vector<Node> ListNodes() override;
  int Open(const std::string& path) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void* Map(int fd, std::size_t length, off_t offset) override;
  int Unmap(void* address, std::size_t length) override;
  int MakeWaker() override;
  void Wake(int waker) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
};

}  // namespace camera
