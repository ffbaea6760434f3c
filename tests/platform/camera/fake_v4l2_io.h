#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/camera/v4l2_io.h"

// A scripted V4L2 device for tests: what it says of itself, the formats, sizes and rates it
// offers, which formats it refuses, whether it is busy, and the frames it delivers. Thread-safe:
// the capture thread and the test talk to it at once.
class FakeV4l2Io : public camera::V4l2Io {
 public:
  struct Device {
    std::string path;
    std::uint64_t identity = 1;
    bool capture = true;  // false: a metadata node
    std::string card = "Fake Cam";
    std::vector<std::uint32_t> formats;
    std::vector<std::pair<int, int>> sizes;  // offered for every format
    int defaultWidth = 640, defaultHeight = 480;
    std::map<std::uint32_t, float> fps;  // per format at every size; missing: no interval list
    std::set<std::uint32_t> refused;     // S_FMT answers EINVAL
    bool busy = false;                   // S_FMT answers EBUSY
    bool openBusy = false;               // open answers EBUSY
    int openError = 0;                   // open answers this errno (EACCES: no permission)
    bool timePerFrame = true;            // the frame rate can be asked for (S_PARM)
    int keptBuffers = 0;                 // this many re-queues (QBUF once streaming) answer EINVAL
  };
  struct Delivered {
    std::vector<std::uint8_t> bytes;
    bool error = false;  // V4L2_BUF_FLAG_ERROR
    bool empty = false;  // bytesused 0
  };

  void Add(Device device);
  // Unplugs: the node leaves the list and every call on its open descriptors fails with ENODEV.
  void Unplug(const std::string& path);
  // Plugs in again under a new identity (a fresh node).
  void Replug(const std::string& path);
  void Deliver(const std::string& path, Delivered frame);

  int OpenCount(const std::string& path) const;  // descriptors open now
  int Opens(const std::string& path) const;      // opens so far
  std::uint32_t StreamingFourcc(const std::string& path) const;
  int MappedBuffers() const;
  float AskedFps(const std::string& path) const;  // the rate of the last S_PARM, 0 if none
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  std::vector<Node> ListNodes() override;
  int Open(const std::string& path) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void* Map(int fd, std::size_t length, off_t offset) override;
  int Unmap(void* address, std::size_t length) override;
  int MakeWaker() override;
  void Wake(int waker) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;

 private:
  struct State {
    Device device;
    bool present = true;
    int openCount = 0, opens = 0;
    std::uint32_t fourcc = 0;
    int width = 0, height = 0;
    bool streaming = false;
    float askedFps = 0;
    std::uint32_t intervalNum = 0, intervalDen = 0;
    std::vector<std::vector<std::uint8_t>> buffers;
    std::deque<std::uint32_t> queued;  // buffer indices the driver may fill
    std::deque<Delivered> pending;
  };
  struct Descriptor {
    std::string path;
    std::uint64_t identity;
    bool waker = false;
    bool woken = false;
  };
  State* StateOf(int fd);  // null when the node is gone (errno ENODEV) or fd unknown (EBADF)
  int IoctlLocked(State& s, unsigned long request, void* arg);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, State> devices_;
  std::map<int, Descriptor> fds_;
  int nextFd_ = 100;
  int mapped_ = 0;
};
