#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera/frame.h"
#include "platform/camera/pixel_conversion.h"
#include "platform/camera/v4l2_io.h"

namespace camera {

// One webcam through V4L2: open, format choice, memory-mapped streaming, one frame at a time.
// Every step goes through a V4l2Io, so tests script the device. Not thread-safe: the capture
// thread owns it while streaming.
class V4l2Capture {
 public:
  enum class OpenResult { Ok, NotCapture, Busy, NoFormat, Failed };
  enum class ReadResult { Frame, Skipped, Again, Dropped, Gone, Failed };

  struct Format {
    std::uint32_t fourcc = 0;
    int width = 0, height = 0;
    int stride = 0;  // bytes per row of the first plane
    float fps = 0;   // the rate asked for and granted; 0 when the device does not say
  };

  // What a node says of itself: whether it captures video with streaming, and its card name.
  struct Identity {
    bool answered = false;  // false: the node could not be opened now (ask again later)
    int openError = 0;      // errno of the failed open when not answered
    bool capture = false;
    std::string card;
  };
  static Identity Query(V4l2Io& io, const std::string& path);

  // The pixel formats this program reads, in the order it prefers them at equal smoothness.
  static const std::vector<std::uint32_t>& Readable();
  static std::string FourccName(std::uint32_t fourcc);

  V4l2Capture(V4l2Io& io, std::string path, std::string name);
  ~V4l2Capture();
  V4l2Capture(const V4l2Capture&) = delete;
  V4l2Capture& operator=(const V4l2Capture&) = delete;

  // Opens the node, negotiates a format at the device's default size (1280 x 720 when
  // offered) and starts streaming. `message` gets the line to log.
  OpenResult Open(std::string* message);
  const Format& Chosen() const { return format_; }
  int Fd() const { return fd_; }

  // Takes one filled buffer without waiting and gives it back to the driver. `convert` false
  // skips the conversion (a paused texture). Dropped: a damaged or empty frame (`message` says
  // why). Gone: the device was unplugged. Failed: the device stopped or has lost every buffer.
  // A buffer the driver will not take back is a damaged frame too: `message` says so even when
  // the frame itself was shown.
  ReadResult Read(PixelConverter& converter, Frame& out, bool convert, std::string* message);

  // Stops streaming, unmaps the buffers and closes the node. Safe to call more than once.
  void Close();

 private:
  struct Buffer {
    void* address = nullptr;
    std::size_t length = 0;
  };
  struct Candidate {
    std::uint32_t fourcc;
    bool offersTarget;
    float fps;  // 0 when the device does not say
  };
  struct Rate {
    float fps = 0;
    std::uint32_t numerator = 0, denominator = 0;  // the frame interval, in seconds
  };

  std::vector<std::uint32_t> OfferedFormats();
  bool OffersSize(std::uint32_t fourcc, int width, int height, bool* known);
  Rate BestRate(std::uint32_t fourcc, int width, int height);
  float AskForRate(const Rate& rate);
  OpenResult OpenNode(const std::function<void(std::string)>& say);
  std::vector<Candidate> RankedCandidates(int* width, int* height);
  OpenResult Negotiate(const std::vector<Candidate>& candidates, int width, int height, std::string* message);
  OpenResult StartStreaming(std::string* message);

  V4l2Io& io_;
  std::string path_, name_;
  int fd_ = -1;
  bool streaming_ = false;
  Format format_;
  std::vector<Buffer> buffers_;
  std::size_t queued_ = 0;  // buffers the driver holds
};

}  // namespace camera
