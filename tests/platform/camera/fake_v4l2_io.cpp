/*
 * Models V4L2 webcams in memory behind one mutex. devices_ holds the script and the stream state
 * per path, fds_ ties each made-up descriptor to a path and the identity it was opened under, and
 * StateOf joins the two, so a descriptor goes dead once its node is unplugged or replaced. A
 * stream is set up by S_FMT, REQBUFS, QUERYBUF with Map, QBUF and STREAMON; then DQBUF pairs the
 * oldest frame from Deliver with the oldest queued buffer. Poll sleeps on changed_ until such a
 * pair exists, a descriptor dies or a waker fires.
 */
#include "tests/platform/camera/fake_v4l2_io.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Sizes the buffers for REQBUFS: 1280x720 takes 1843200 bytes as YUYV and 1382400 as NV12. The
// product is taken in size_t, so a large picture does not overflow int.
std::size_t FrameBytes(std::uint32_t fourcc, int w, int h) {
  const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (fourcc == V4L2_PIX_FMT_YUYV) return n * 2;
  if (fourcc == V4L2_PIX_FMT_NV12) return n + n / 2;
  return n * 2;  // room for a compressed frame
}

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

void FakeV4l2Io::Add(Device device) {
  std::lock_guard<std::mutex> lock(mutex_);
  State s;
  s.device = std::move(device);
  // std::move only casts here, so the path is still intact when it is used as the key. Adding a
  // path a second time replaces its whole state, stream and counters included.
  devices_[s.device.path] = std::move(s);
}

void FakeV4l2Io::Unplug(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The state stays in the map, because Replug copies the script from it.
  devices_[path].present = false;
  changed_.notify_all();
}

// The fresh state has no format, buffers or waiting frames, so a reader must set the stream up
// from the start. With the identity raised from 1 to 2, a descriptor opened under 1 answers ENODEV
// although the path exists again.
void FakeV4l2Io::Replug(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  State& old = devices_[path];
  State fresh;
  fresh.device = old.device;
  fresh.device.identity = old.device.identity + 1;
  fresh.opens = old.opens;
  fresh.openCount = 0;
  // Descriptors of the old node stay dead: their identity no longer matches.
  old = std::move(fresh);
  changed_.notify_all();
}

// The frame only waits here; its bytes reach a buffer in DQBUF. One delivered before STREAMON is
// kept and handed out once the stream runs, so a test need not wait for the capture thread.
void FakeV4l2Io::Deliver(const std::string& path, Delivered frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_[path].pending.push_back(std::move(frame));
  changed_.notify_all();
}

// Counts from fds_, so a descriptor to an unplugged or replaced node still counts until it is
// closed.
int FakeV4l2Io::OpenCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& [fd, d] : fds_)
    if (!d.waker && d.path == path) ++n;
  return n;
}

int FakeV4l2Io::Opens(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = devices_.find(path);
  return it == devices_.end() ? 0 : it->second.opens;
}

std::uint32_t FakeV4l2Io::StreamingFourcc(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = devices_.find(path);
  return it != devices_.end() && it->second.streaming ? it->second.fourcc : 0;
}

float FakeV4l2Io::AskedFps(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = devices_.find(path);
  return it == devices_.end() ? 0 : it->second.askedFps;
}

int FakeV4l2Io::MappedBuffers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mapped_;
}

// done runs without mutex_ held, since it may call methods such as OpenCount that take this
// non-recursive lock. Each wait ends after 2 ms at the latest, because done may also look at
// things that never notify changed_, such as a texture's width.
bool FakeV4l2Io::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(2));
  }
  return true;
}

std::vector<camera::V4l2Io::Node> FakeV4l2Io::ListNodes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Node> nodes;
  for (const auto& [path, s] : devices_)
    if (s.present) nodes.push_back({path, s.device.identity});
  return nodes;
}

int FakeV4l2Io::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = devices_.find(path);
  if (it == devices_.end() || !it->second.present) return Fail(ENOENT);
  if (it->second.device.openBusy) return Fail(EBUSY);
  if (it->second.device.openError) return Fail(it->second.device.openError);
  ++it->second.openCount;
  ++it->second.opens;
  // Numbers only go up and are not used again, so a closed descriptor cannot be mistaken for a
  // newer one.
  const int fd = nextFd_++;
  fds_[fd] = {path, it->second.device.identity};
  return fd;
}

int FakeV4l2Io::Close(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = fds_.find(fd);
  if (it == fds_.end()) return Fail(EBADF);
  fds_.erase(it);
  changed_.notify_all();
  return 0;
}

// The caller must hold mutex_, also while it uses the returned pointer. A waker counts as an
// unknown descriptor here, so device calls on it answer EBADF.
FakeV4l2Io::State* FakeV4l2Io::StateOf(int fd) {
  auto it = fds_.find(fd);
  if (it == fds_.end() || it->second.waker) {
    errno = EBADF;
    return nullptr;
  }
  auto dev = devices_.find(it->second.path);
  if (dev == devices_.end() || !dev->second.present || dev->second.device.identity != it->second.identity) {
    errno = ENODEV;
    return nullptr;
  }
  return &dev->second;
}

int FakeV4l2Io::Ioctl(int fd, unsigned long request, void* arg) {
  std::lock_guard<std::mutex> lock(mutex_);
  State* s = StateOf(fd);
  // Freeing buffers and stopping still work on a node that is gone, as on a real one.
  if (!s) return (request == VIDIOC_STREAMOFF || request == VIDIOC_REQBUFS) && errno == ENODEV ? 0 : -1;
  const int rc = IoctlLocked(*s, request, arg);
  // A QBUF or STREAMON may be the last thing a sleeping Poll was missing.
  changed_.notify_all();
  return rc;
}

int FakeV4l2Io::IoctlLocked(State& s, unsigned long request, void* arg) {
  const Device& d = s.device;
  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(arg);
      std::memset(cap, 0, sizeof *cap);
      std::strncpy(reinterpret_cast<char*>(cap->card), d.card.c_str(), sizeof cap->card - 1);
      cap->device_caps = d.capture ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING) : V4L2_CAP_META_CAPTURE;
      // The device's overall capabilities include the capture of its sibling node.
      cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* f = static_cast<v4l2_fmtdesc*>(arg);
      // EINVAL past the last entry is how a V4L2 enumeration tells its caller to stop.
      if (f->index >= d.formats.size()) return Fail(EINVAL);
      f->pixelformat = d.formats[f->index];
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* f = static_cast<v4l2_frmsizeenum*>(arg);
      if (std::find(d.formats.begin(), d.formats.end(), f->pixel_format) == d.formats.end() ||
          f->index >= d.sizes.size())
        return Fail(EINVAL);
      f->type = V4L2_FRMSIZE_TYPE_DISCRETE;
      f->discrete.width = static_cast<std::uint32_t>(d.sizes[f->index].first);
      f->discrete.height = static_cast<std::uint32_t>(d.sizes[f->index].second);
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* f = static_cast<v4l2_frmivalenum*>(arg);
      auto it = d.fps.find(f->pixel_format);
      if (it == d.fps.end() || f->index > 0) return Fail(EINVAL);
      f->type = V4L2_FRMIVAL_TYPE_DISCRETE;
      // An interval is seconds per frame, so 30 fps is given as 1000/30000; the factor 1000 keeps
      // rates such as 7.5 exact.
      f->discrete.numerator = 1000;
      f->discrete.denominator = static_cast<std::uint32_t>(it->second * 1000);
      return 0;
    }
    case VIDIOC_G_FMT: {
      auto* f = static_cast<v4l2_format*>(arg);
      f->fmt.pix.width = static_cast<std::uint32_t>(s.width ? s.width : d.defaultWidth);
      f->fmt.pix.height = static_cast<std::uint32_t>(s.height ? s.height : d.defaultHeight);
      f->fmt.pix.pixelformat = s.fourcc ? s.fourcc : (d.formats.empty() ? 0 : d.formats[0]);
      return 0;
    }
    case VIDIOC_S_FMT: {
      auto* f = static_cast<v4l2_format*>(arg);
      if (d.busy) return Fail(EBUSY);
      // A refused format is still listed by ENUM_FMT, so a caller finds out only here and has to
      // try another.
      if (d.refused.count(f->fmt.pix.pixelformat) ||
          std::find(d.formats.begin(), d.formats.end(), f->fmt.pix.pixelformat) == d.formats.end())
        return Fail(EINVAL);
      s.fourcc = f->fmt.pix.pixelformat;
      s.width = static_cast<int>(f->fmt.pix.width);
      s.height = static_cast<int>(f->fmt.pix.height);
      f->fmt.pix.bytesperline = static_cast<std::uint32_t>(
          s.fourcc == V4L2_PIX_FMT_YUYV ? s.width * 2 : s.fourcc == V4L2_PIX_FMT_NV12 ? s.width : 0);
      return 0;
    }
    case VIDIOC_REQBUFS: {
      auto* r = static_cast<v4l2_requestbuffers*>(arg);
      if (r->count == 0) {
        s.buffers.clear();
        // The queued indices go with the buffers they point into.
        s.queued.clear();
        return 0;
      }
      // Sized from the last S_FMT, which therefore has to come first; before it the width and
      // height are 0 and so is each buffer.
      s.buffers.assign(r->count, std::vector<std::uint8_t>(FrameBytes(s.fourcc, s.width, s.height)));
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* b = static_cast<v4l2_buffer*>(arg);
      if (b->index >= s.buffers.size()) return Fail(EINVAL);
      b->length = static_cast<std::uint32_t>(s.buffers[b->index].size());
      // The offset is a token for Map, not a distance in memory: buffer 2 gets 8192, and Map
      // divides by 4096 to find 2 again.
      b->m.offset = b->index * 4096u;
      return 0;
    }
    case VIDIOC_G_PARM: {
      auto* p = static_cast<v4l2_streamparm*>(arg);
      p->parm.capture.capability = d.timePerFrame ? V4L2_CAP_TIMEPERFRAME : 0;
      p->parm.capture.timeperframe = {s.intervalNum ? s.intervalNum : 1, s.intervalDen ? s.intervalDen : 5};
      return 0;
    }
    case VIDIOC_S_PARM: {
      auto* p = static_cast<v4l2_streamparm*>(arg);
      if (!d.timePerFrame) return Fail(EINVAL);
      s.intervalNum = p->parm.capture.timeperframe.numerator;
      s.intervalDen = p->parm.capture.timeperframe.denominator;
      s.askedFps = s.intervalNum ? static_cast<float>(s.intervalDen) / static_cast<float>(s.intervalNum) : 0;
      return 0;
    }
    case VIDIOC_QBUF: {
      auto* b = static_cast<v4l2_buffer*>(arg);
      if (b->index >= s.buffers.size()) return Fail(EINVAL);
      // The first round of QBUF comes before STREAMON and is not refused. Each refusal uses up one
      // of keptBuffers and leaves the index out of the queue, so that buffer is lost to the
      // stream.
      if (s.streaming && s.device.keptBuffers > 0) {
        --s.device.keptBuffers;
        return Fail(EINVAL);
      }
      s.queued.push_back(b->index);
      return 0;
    }
    case VIDIOC_DQBUF: {
      auto* b = static_cast<v4l2_buffer*>(arg);
      // The same three conditions make Poll report POLLIN.
      if (!s.streaming || s.pending.empty() || s.queued.empty()) return Fail(EAGAIN);
      const std::uint32_t index = s.queued.front();
      s.queued.pop_front();
      Delivered frame = std::move(s.pending.front());
      s.pending.pop_front();
      auto& buffer = s.buffers[index];
      // A frame longer than the buffer is cut. A shorter one leaves older bytes behind it, and
      // bytesused tells the reader where the new data ends.
      const std::size_t n = std::min(buffer.size(), frame.bytes.size());
      std::memcpy(buffer.data(), frame.bytes.data(), n);
      b->index = index;
      b->bytesused = frame.empty ? 0u : static_cast<std::uint32_t>(n);
      b->flags = frame.error ? V4L2_BUF_FLAG_ERROR : 0;
      return 0;
    }
    case VIDIOC_STREAMON:
      s.streaming = true;
      return 0;
    case VIDIOC_STREAMOFF:
      s.streaming = false;
      return 0;
    default:
      return Fail(ENOTTY);
  }
}

void* FakeV4l2Io::Map(int fd, std::size_t length, off_t offset) {
  std::lock_guard<std::mutex> lock(mutex_);
  State* s = StateOf(fd);
  if (!s) return MAP_FAILED;
  const auto index = static_cast<std::size_t>(offset / 4096);
  // The length must be the one QUERYBUF gave, to the byte.
  if (index >= s->buffers.size() || s->buffers[index].size() != length) return MAP_FAILED;
  ++mapped_;
  return s->buffers[index].data();
}

int FakeV4l2Io::Unmap(void*, std::size_t) {
  std::lock_guard<std::mutex> lock(mutex_);
  --mapped_;
  return 0;
}

int FakeV4l2Io::MakeWaker() {
  std::lock_guard<std::mutex> lock(mutex_);
  const int fd = nextFd_++;
  fds_[fd] = {"", 0, true, false};
  return fd;
}

// woken is not reset, so a Wake that comes before Poll is not lost and later polls return at once
// too.
void FakeV4l2Io::Wake(int waker) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = fds_.find(waker); it != fds_.end()) it->second.woken = true;
  changed_.notify_all();
}

int FakeV4l2Io::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Clears and works out revents afresh at each wake-up and counts the entries that have something
  // to report. A closed descriptor or a dead node counts as ready, so Poll returns instead of
  // sleeping on it.
  auto ready = [&] {
    int n = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      auto it = fds_.find(fds[i].fd);
      if (it == fds_.end()) {
        fds[i].revents = POLLNVAL;
      } else if (it->second.waker) {
        if (it->second.woken) fds[i].revents = POLLIN;
      } else {
        auto dev = devices_.find(it->second.path);
        if (dev == devices_.end() || !dev->second.present || dev->second.device.identity != it->second.identity)
          fds[i].revents = POLLERR;
        else if (dev->second.streaming && !dev->second.pending.empty() && !dev->second.queued.empty())
          fds[i].revents = POLLIN;
      }
      if (fds[i].revents) ++n;
    }
    return n;
  };
  // Set by the last run of ready, so it is 0 after a timeout. The waits release mutex_, which lets
  // Deliver, Unplug and Wake in.
  int n = 0;
  if (timeoutMs < 0) changed_.wait(lock, [&] { return (n = ready()) > 0; });
  else changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return (n = ready()) > 0; });
  return n;
}
