#pragma once
#include <filesystem>
#include <memory>

#include "platform/capture/capture_queue.h"
#include "platform/capture/screen_grab.h"

namespace capture {

// A picture being written by the capture queue; read on the main thread.
struct PendingWrite {
  bool finished = false;
  bool ok = false;
};

// Encodes `shot` as a 24-bit RGB PNG and writes it to `path` (its folder made when missing),
// replacing an earlier file crash-safely. `path` is a file of our own: anything but a regular
// file at it (a planted link, a FIFO) is refused and left alone. Worker part; also used by the
// benchmarks.
JobResult StorePng(const ScreenPixels& shot, const std::filesystem::path& path);

// Queues StorePng; the returned state turns finished (and ok on success) on the main thread at
// the start of a later frame. The pixels go back to the pool when the write is done.
std::shared_ptr<const PendingWrite> WritePngInBackground(ScreenPixels shot, std::filesystem::path path);

}  // namespace capture
