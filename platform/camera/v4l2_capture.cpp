/*
 * Drives one V4L2 device from opening its node to handing out converted frames. Open runs
 * OpenNode, RankedCandidates and Negotiate in turn, and Negotiate ends in StartStreaming, which
 * maps the driver's buffers and queues them before the stream is turned on. Read then takes one
 * filled buffer, converts it by the format kept in format_ and queues it again. These steps share
 * fd_, buffers_ and queued_; a failure during Open once the node is open goes through Close, so no
 * descriptor or mapping is left behind. Query stands apart: it opens a node briefly to learn what
 * it is.
 */
#include "platform/camera/v4l2_capture.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace camera {
namespace {

constexpr int kTargetWidth = 1280, kTargetHeight = 720;
// A format whose best rate is below this ranks behind one that reaches it.
constexpr float kSmoothFps = 24;
// A request, not a promise: the driver may grant another count, and StartStreaming works with the
// count written back.
constexpr unsigned kBufferCount = 4;

// Errors taken to mean that the device itself has gone, so Read answers Gone and not Failed.
bool Unplugged(int error) { return error == ENODEV || error == EIO || error == ENXIO; }

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

const std::vector<std::uint32_t>& V4l2Capture::Readable() {
  static const std::vector<std::uint32_t> formats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_MJPEG};
  return formats;
}

// The code holds its first letter in the lowest byte, so YUYV comes out by shifting 0, 8, 16 and
// 24 bits. Padding spaces are dropped: a code of three letters and a space gives three letters.
std::string V4l2Capture::FourccName(std::uint32_t fourcc) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((fourcc >> (8 * i)) & 0xff);
    if (c != ' ') s += c;
  }
  return s;
}

V4l2Capture::Identity V4l2Capture::Query(V4l2Io& io, const std::string& path) {
  Identity id;
  const int fd = io.Open(path);
  if (fd < 0) {
    // Read errno before any other call can overwrite it.
    id.openError = errno;
    return id;
  }
  v4l2_capability cap{};
  // Set even if the capability query below fails: such a node did open, so it counts as known and
  // as not capturing.
  id.answered = true;
  if (io.Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
    // The node's own capabilities: a webcam's metadata node shares the device's overall ones.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    id.capture = (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
    const char* card = reinterpret_cast<const char*>(cap.card);
    // The length is bounded by the field's size, so a name that fills the field without a
    // terminating zero is not read past its end.
    id.card.assign(card, strnlen(card, sizeof cap.card));
  }
  io.Close(fd);
  return id;
}

V4l2Capture::V4l2Capture(V4l2Io& io, std::string path, std::string name)
    : io_(io), path_(std::move(path)), name_(std::move(name)) {}

V4l2Capture::~V4l2Capture() { Close(); }

std::vector<std::uint32_t> V4l2Capture::OfferedFormats() {
  std::vector<std::uint32_t> offered;
  // The driver ends the list by failing the call for an index past its last entry; the limit of 64
  // bounds the loop if it never does.
  for (std::uint32_t i = 0; i < 64; ++i) {
    v4l2_fmtdesc d{};
    d.index = i;
    d.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (io_.Ioctl(fd_, VIDIOC_ENUM_FMT, &d) != 0) break;
    offered.push_back(d.pixelformat);
  }
  return offered;
}

// Walks the sizes the device lists for one format. `known` turns true once at least one size was
// described, which tells "not offered" from "the device lists no sizes".
bool V4l2Capture::OffersSize(std::uint32_t fourcc, int width, int height, bool* known) {
  *known = false;
  for (std::uint32_t i = 0; i < 256; ++i) {
    v4l2_frmsizeenum s{};
    s.index = i;
    s.pixel_format = fourcc;
    if (io_.Ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &s) != 0) return false;
    *known = true;
    if (s.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      if (static_cast<int>(s.discrete.width) == width && static_cast<int>(s.discrete.height) == height) return true;
      continue;
    }
    const auto& w = s.stepwise;
    // The lower bound is tested first so that the unsigned subtraction cannot wrap. A step of 0 or
    // 1 allows any value in the range and also keeps 0 out of the modulo. Example: width 1280 with
    // minimum 160 and step 16 fits, since 1120 is a multiple of 16; 1290 does not.
    const auto fits = [](int v, std::uint32_t lo, std::uint32_t hi, std::uint32_t step) {
      const auto u = static_cast<std::uint32_t>(v);
      return u >= lo && u <= hi && (step <= 1 || (u - lo) % step == 0);
    };
    // A stepwise or continuous answer describes the whole range in one entry, so it settles the
    // question without asking for a next index.
    return fits(width, w.min_width, w.max_width, w.step_width) && fits(height, w.min_height, w.max_height, w.step_height);
  }
  return false;
}

// Finds the highest rate at this size. V4L2 gives frame intervals in seconds, so the rate is the
// fraction turned over: 1/30 is 30 fps, 1001/30000 about 29.97. The result keeps the interval as
// the device gave it, for AskForRate to send back unrounded; it stays all zero when the device
// lists none.
V4l2Capture::Rate V4l2Capture::BestRate(std::uint32_t fourcc, int width, int height) {
  Rate best;
  for (std::uint32_t i = 0; i < 64; ++i) {
    v4l2_frmivalenum f{};
    f.index = i;
    f.pixel_format = fourcc;
    f.width = static_cast<std::uint32_t>(width);
    f.height = static_cast<std::uint32_t>(height);
    if (io_.Ioctl(fd_, VIDIOC_ENUM_FRAMEINTERVALS, &f) != 0) break;
    // For a range of intervals the minimum is the shortest one, hence the fastest rate.
    const v4l2_fract shortest = f.type == V4L2_FRMIVAL_TYPE_DISCRETE ? f.discrete : f.stepwise.min;
    if (shortest.numerator > 0 && shortest.denominator > 0) {
      const float fps = static_cast<float>(shortest.denominator) / static_cast<float>(shortest.numerator);
      if (fps > best.fps) best = {fps, shortest.numerator, shortest.denominator};
    }
    if (f.type != V4L2_FRMIVAL_TYPE_DISCRETE) break;
  }
  return best;
}

// Drivers start at a rate of their own (often the slowest); the best offered one is asked for.
// Returns the rate granted, or 0 when the device cannot be asked.
float V4l2Capture::AskForRate(const Rate& rate) {
  // BestRate found no interval, so there is nothing to ask for and the driver keeps its own rate.
  if (rate.numerator == 0) return 0;
  v4l2_streamparm p{};
  p.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // The current parameters are fetched first, so that setting them changes the interval and leaves
  // the other fields as the driver had them. Without the TIMEPERFRAME capability the interval
  // cannot be set.
  if (io_.Ioctl(fd_, VIDIOC_G_PARM, &p) != 0 || !(p.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) return 0;
  p.parm.capture.timeperframe.numerator = rate.numerator;
  p.parm.capture.timeperframe.denominator = rate.denominator;
  if (io_.Ioctl(fd_, VIDIOC_S_PARM, &p) != 0) return 0;
  // The driver writes the interval it really chose into the same structure, which may differ from
  // the one requested.
  const v4l2_fract got = p.parm.capture.timeperframe;
  return got.numerator > 0 ? static_cast<float>(got.denominator) / static_cast<float>(got.numerator) : 0;
}

V4l2Capture::OpenResult V4l2Capture::Open(std::string* message) {
  auto say = [message](std::string line) {
    if (message) *message = std::move(line);
  };
  // Starts from a closed state, so a second Open does not leak the earlier descriptor and
  // mappings.
  Close();
  if (const OpenResult opened = OpenNode(say); opened != OpenResult::Ok) return opened;
  int width = 0, height = 0;
  const std::vector<Candidate> candidates = RankedCandidates(&width, &height);
  if (candidates.empty()) {
    say("camera: " + name_ + " offers none of the formats this program reads (YUYV, MJPEG, NV12)");
    Close();
    return OpenResult::NoFormat;
  }
  // Negotiate closes the node itself when it fails, as OpenNode does.
  return Negotiate(candidates, width, height, message);
}

V4l2Capture::OpenResult V4l2Capture::OpenNode(const std::function<void(std::string)>& say) {
  fd_ = io_.Open(path_);
  if (fd_ < 0) {
    // Saved first, because building the message may change errno.
    const int error = errno;
    say("camera: cannot open " + name_ + ": " + Reason(error));
    return error == EBUSY ? OpenResult::Busy : OpenResult::Failed;
  }
  v4l2_capability cap{};
  if (io_.Ioctl(fd_, VIDIOC_QUERYCAP, &cap) != 0) {
    say("camera: " + name_ + " is not a V4L2 device");
    Close();
    return OpenResult::NotCapture;
  }
  // When a node reports capabilities of its own, those decide, as in Query; the device-wide set
  // can include video capture that another node provides.
  const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
    say("camera: " + name_ + " does not capture video");
    Close();
    return OpenResult::NotCapture;
  }
  return OpenResult::Ok;
}

// The readable formats the device offers, best first, and the size to ask for: the default
// size, or 1280 x 720 when any readable format offers it.
std::vector<V4l2Capture::Candidate> V4l2Capture::RankedCandidates(int* width, int* height) {
  v4l2_format current{};
  current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  *width = kTargetWidth;
  *height = kTargetHeight;
  // If the driver does not tell its current format, or gives an empty size, the target size set
  // above stands.
  if (io_.Ioctl(fd_, VIDIOC_G_FMT, &current) == 0 && current.fmt.pix.width > 0 && current.fmt.pix.height > 0) {
    *width = static_cast<int>(current.fmt.pix.width);
    *height = static_cast<int>(current.fmt.pix.height);
  }
  const std::vector<std::uint32_t> offered = OfferedFormats();
  std::vector<Candidate> candidates;
  bool targetOffered = false;
  // Walks Readable and not the device's list, so the candidates start in this program's order of
  // preference, which the stable sort below keeps among equals.
  for (std::uint32_t fourcc : Readable()) {
    if (std::find(offered.begin(), offered.end(), fourcc) == offered.end()) continue;
    bool known = false;
    const bool offers = OffersSize(fourcc, kTargetWidth, kTargetHeight, &known);
    targetOffered = targetOffered || offers;
    candidates.push_back({fourcc, offers, 0});
  }
  if (targetOffered) {
    *width = kTargetWidth;
    *height = kTargetHeight;
  }
  // At the chosen size, a format that runs smoothly first (a webcam on USB 2 often sends
  // uncompressed 720p at 10 frames a second and MJPEG at 30), then the cheaper conversion.
  for (Candidate& c : candidates) c.fps = BestRate(c.fourcc, *width, *height).fps;
  // Formats offering the target size come first when at least one does, then the smooth ones.
  // Example at 1280 x 720: YUYV at 10 fps and MJPEG at 30 puts MJPEG first; with both at 30
  // neither sorts before the other, so YUYV stays first. An unknown rate (0) counts as smooth, so
  // a device that lists no rates keeps the preferred order.
  std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    const bool aFits = !targetOffered || a.offersTarget, bFits = !targetOffered || b.offersTarget;
    if (aFits != bFits) return aFits;
    const bool aSmooth = a.fps == 0 || a.fps >= kSmoothFps, bSmooth = b.fps == 0 || b.fps >= kSmoothFps;
    return aSmooth && !bSmooth;
  });
  return candidates;
}

// Sets the first candidate the device accepts, asks for its best rate and starts streaming.
V4l2Capture::OpenResult V4l2Capture::Negotiate(const std::vector<Candidate>& candidates, int width, int height,
                                               std::string* message) {
  auto say = [message](std::string line) {
    if (message) *message = std::move(line);
  };
  for (const Candidate& c : candidates) {
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = static_cast<std::uint32_t>(width);
    f.fmt.pix.height = static_cast<std::uint32_t>(height);
    f.fmt.pix.pixelformat = c.fourcc;
    f.fmt.pix.field = V4L2_FIELD_ANY;
    // The format has to be set before buffers are requested, because their size depends on it.
    if (io_.Ioctl(fd_, VIDIOC_S_FMT, &f) != 0) {
      // A busy device would refuse the other formats as well, so trying stops here; other errors
      // move on to the next candidate.
      if (errno == EBUSY) {
        say("camera: " + name_ + " is busy (another program is using it)");
        Close();
        return OpenResult::Busy;
      }
      continue;
    }
    const int w = static_cast<int>(f.fmt.pix.width), h = static_cast<int>(f.fmt.pix.height);
    // The driver may accept the call yet write back another format or size. A different format
    // would reach the wrong converter, so that candidate is passed over; a different size is taken
    // as it is, up to 8192 each way.
    if (f.fmt.pix.pixelformat != c.fourcc || w <= 0 || h <= 0 || w > 8192 || h > 8192) continue;
    // The least a row can occupy: YUYV takes two bytes per pixel, so 1280 pixels need 2560 bytes,
    // and the NV12 first plane takes one, so 1280. MJPEG is compressed and has no row length. A
    // smaller bytesperline from the driver, such as 0, is raised to this.
    const int minStride = c.fourcc == V4L2_PIX_FMT_YUYV ? w * 2 : c.fourcc == V4L2_PIX_FMT_NV12 ? w : 0;
    format_ = {c.fourcc, w, h, std::max(static_cast<int>(f.fmt.pix.bytesperline), minStride), 0};
    // The rates are looked up again for w and h, since the granted size may not be the one the
    // ranking used.
    format_.fps = AskForRate(BestRate(c.fourcc, w, h));
    const OpenResult started = StartStreaming(message);
    if (started == OpenResult::Ok) {
      std::string line = "camera: " + name_ + " streams " + std::to_string(w) + "x" + std::to_string(h) + " " +
                         FourccName(c.fourcc);
      if (format_.fps > 0) line += " at " + std::to_string(static_cast<int>(format_.fps + 0.5f)) + " fps";
      say(std::move(line));
    }
    // A failure here ends the search even if candidates remain, because StartStreaming has already
    // closed the node.
    return started;
  }
  say("camera: " + name_ + " refused every format (YUYV, MJPEG, NV12)");
  Close();
  return OpenResult::NoFormat;
}

V4l2Capture::OpenResult V4l2Capture::StartStreaming(std::string* message) {
  auto fail = [this, message](std::string line, OpenResult result) {
    if (message) *message = "camera: " + name_ + " " + line;
    Close();
    return result;
  };
  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  if (io_.Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0) {
    const int error = errno;
    if (error == EBUSY) return fail("is busy (another program is using it)", OpenResult::Busy);
    return fail("gives no capture buffers: " + Reason(error), OpenResult::Failed);
  }
  // With a single buffer the driver would have nothing to fill while Read works on it.
  if (req.count < 2) return fail("gives too few capture buffers", OpenResult::Failed);
  for (std::uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    if (io_.Ioctl(fd_, VIDIOC_QUERYBUF, &b) != 0) return fail("cannot describe its buffers", OpenResult::Failed);
    void* address = io_.Map(fd_, b.length, static_cast<off_t>(b.m.offset));
    if (address == MAP_FAILED) return fail("cannot map its buffers", OpenResult::Failed);
    // Recorded before it is queued, so that Close unmaps it if queuing fails. The position in
    // buffers_ equals the driver's index, which Read relies on.
    buffers_.push_back({address, b.length});
    if (io_.Ioctl(fd_, VIDIOC_QBUF, &b) != 0) return fail("refused a capture buffer", OpenResult::Failed);
    ++queued_;
  }
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (io_.Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
    const int error = errno;
    if (error == EBUSY) return fail("is busy (another program is using it)", OpenResult::Busy);
    return fail("will not start streaming: " + Reason(error), OpenResult::Failed);
  }
  // Set once the stream is on, so Close turns off a stream only when there is one.
  streaming_ = true;
  return OpenResult::Ok;
}

V4l2Capture::ReadResult V4l2Capture::Read(PixelConverter& converter, Frame& out, bool convert,
                                          std::string* message) {
  v4l2_buffer b{};
  b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  b.memory = V4L2_MEMORY_MMAP;
  // The node is opened non-blocking, so with no filled buffer this returns at once with EAGAIN.
  if (io_.Ioctl(fd_, VIDIOC_DQBUF, &b) != 0) {
    const int error = errno;
    if (error == EAGAIN) return ReadResult::Again;
    if (Unplugged(error)) return ReadResult::Gone;
    if (message) *message = "camera: " + name_ + " stopped: " + Reason(error);
    return ReadResult::Failed;
  }
  // Stays Skipped when the buffer is good but `convert` is false; the buffer still goes back to
  // the driver below.
  ReadResult result = ReadResult::Skipped;
  if (b.index >= buffers_.size()) {
    if (message) *message = "camera: " + name_ + " returned an unknown buffer";
    return ReadResult::Failed;
  }
  // The buffer is now out of the driver's hands. It is queued again only after conversion, since
  // the driver may overwrite it from then on.
  if (queued_ > 0) --queued_;
  const auto* data = static_cast<const std::uint8_t*>(buffers_[b.index].address);
  // A buffer with no bytes used holds whatever an earlier frame left in it.
  const std::size_t used = std::min<std::size_t>(b.bytesused, buffers_[b.index].length);
  if (b.flags & V4L2_BUF_FLAG_ERROR) {
    result = ReadResult::Dropped;
    if (message) *message = "camera: dropped a damaged frame from " + name_;
  } else if (used == 0) {
    result = ReadResult::Dropped;
    if (message) *message = "camera: dropped an empty frame from " + name_;
  } else if (convert) {
    bool ok = false;
    std::string why;
    switch (format_.fourcc) {
      case V4L2_PIX_FMT_YUYV:
        ok = converter.Yuyv(data, used, format_.stride, format_.width, format_.height, out);
        why = "short YUYV frame";
        break;
      case V4L2_PIX_FMT_NV12:
        ok = converter.Nv12(data, used, format_.stride, format_.width, format_.height, out);
        why = "short NV12 frame";
        break;
      default:
        ok = converter.Mjpeg(data, used, out, &why);
        break;
    }
    result = ok ? ReadResult::Frame : ReadResult::Dropped;
    if (!ok && message) *message = "camera: dropped a damaged " + FourccName(format_.fourcc) + " frame from " + name_ + ": " + why;
  }
  if (io_.Ioctl(fd_, VIDIOC_QBUF, &b) == 0) {
    ++queued_;
    return result;
  }
  const int error = errno;
  // A picture already converted into `out` is still delivered, even though the device has gone.
  if (Unplugged(error)) return result == ReadResult::Frame ? result : ReadResult::Gone;
  // The driver kept the buffer: the stream goes on with one fewer, and ends once none is left.
  if (queued_ == 0) {
    if (message) *message = "camera: " + name_ + " stopped: it took back none of its capture buffers (" + Reason(error) + ")";
    return ReadResult::Failed;
  }
  if (message) *message = "camera: dropped a damaged frame from " + name_ + ": its buffer was not taken back (" + Reason(error) + ")";
  return result == ReadResult::Frame ? result : ReadResult::Dropped;
}

void V4l2Capture::Close() {
  // fd_ is -1 after a close, which makes a repeated call do nothing.
  if (fd_ < 0) return;
  if (streaming_) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    io_.Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    streaming_ = false;
  }
  // Unmapping comes before the request for 0 buffers, as a driver may refuse to free buffers that
  // are still mapped.
  for (const Buffer& b : buffers_) io_.Unmap(b.address, b.length);
  buffers_.clear();
  queued_ = 0;
  v4l2_requestbuffers req{};
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  io_.Ioctl(fd_, VIDIOC_REQBUFS, &req);  // count 0 frees the driver's buffers
  io_.Close(fd_);
  fd_ = -1;
}

}  // namespace camera
