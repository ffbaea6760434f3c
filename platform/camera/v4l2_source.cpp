/*
 * Lists webcams by name and runs a capture thread for an opened one. V4l2Source turns nodes into
 * names and a name back into a path, from which Open makes a V4l2Producer. Start opens the device
 * on the caller's thread and then launches Loop, which reads frames into the slot's back buffer
 * and publishes them. When the device is lost, Loop closes the capture, sets lost_ and ends; Pump
 * sees the flag, and Resume joins the old thread and starts a new one. The capture, the waker and
 * the slot pointer have no lock: they change hands through thread start, join and lost_.
 */
#include "platform/camera/v4l2_source.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "platform/host/log.h"

namespace camera {

// Members are initialised in the order the header declares them: io_ is set before capture_ takes
// a reference to it, and path_ and name_ are copied before the arguments are moved away.
V4l2Producer::V4l2Producer(std::shared_ptr<V4l2Io> io, std::string path, std::string name)
    : io_(std::move(io)), path_(path), name_(name), capture_(*io_, std::move(path), std::move(name)) {}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
V4l2Producer::~V4l2Producer() { Stop(); }

bool V4l2Producer::Start(LatestFrameSlot& slot) {
  Stop();
  std::string message;
  const V4l2Capture::OpenResult result = capture_.Open(&message);
  if (!message.empty()) log_.Push(message);
  if (result != V4l2Capture::OpenResult::Ok) return false;
  waker_ = io_->MakeWaker();
  if (waker_ < 0) {
    log_.Push("camera: " + name_ + ": cannot make the capture thread's wake-up");
    capture_.Close();
    return false;
  }
  slot_ = &slot;
  lost_.store(false, std::memory_order_relaxed);
  framesSinceCheck_ = 0;
  // The flags are set before the thread exists; set afterwards, they could overwrite what a thread
  // that ended at once had stored.
  streaming_.store(true, std::memory_order_release);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void V4l2Producer::Pump() {
  // Frames are counted only while the device is lost. The acquire pairs with the release in Loop,
  // so the capture is seen as already closed here.
  if (!lost_.load(std::memory_order_acquire) || ++framesSinceCheck_ < kRetryFrames) return;
  framesSinceCheck_ = 0;
  // The device counts as back when a node has the same path again. If none has, or Resume fails,
  // lost_ stays set and the next look comes 60 calls later.
  for (const V4l2Io::Node& node : io_->ListNodes())
    if (node.path == path_) {
      if (Resume()) log_.Push("camera: " + name_ + " is back");
      return;
    }
}

// Main thread: the old thread has ended; the slot is still the texture's.
bool V4l2Producer::Resume() {
  LatestFrameSlot* slot = slot_;
  // A thread that has run to its end is still joinable, and assigning a new thread over it would
  // end the program.
  if (thread_.joinable()) thread_.join();
  if (waker_ >= 0) {
    io_->Close(waker_);
    waker_ = -1;
  }
  capture_.Close();
  std::string message;
  const bool ok = capture_.Open(&message) == V4l2Capture::OpenResult::Ok;
  if (!message.empty()) log_.Push(message);
  if (ok) waker_ = io_->MakeWaker();
  if (!ok || waker_ < 0) {
    capture_.Close();
    // Asked again at the next check, unless the node is replaced once more.
    return false;
  }
  slot_ = slot;
  lost_.store(false, std::memory_order_relaxed);
  streaming_.store(true, std::memory_order_release);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void V4l2Producer::LogDamaged(std::string line) {
  const auto now = std::chrono::steady_clock::now();
  // Example: damage at 0 s is logged, at 3 s and 5 s only counted; the next at 12 s logs "2 more"
  // and then its own line, and a new quiet period starts.
  if (!damagedSaid_ || now - damagedSince_ >= kDamagedQuiet) {
    if (damagedUnsaid_ > 0)
      log_.Push("camera: dropped " + std::to_string(damagedUnsaid_) + " more damaged frames from " + name_);
    log_.Push(std::move(line));
    damagedSince_ = now;
    damagedSaid_ = true;
    damagedUnsaid_ = 0;
    return;
  }
  ++damagedUnsaid_;
}

void V4l2Producer::Stop() {
  if (thread_.joinable()) {
    // Loop waits in poll without a timeout, so it has to be woken before the join. The descriptors
    // are closed after the join, because the thread polls both until then.
    io_->Wake(waker_);
    thread_.join();
  }
  if (waker_ >= 0) {
    io_->Close(waker_);
    waker_ = -1;
  }
  streaming_.store(false, std::memory_order_release);
  lost_.store(false, std::memory_order_relaxed);
  capture_.Close();
  slot_ = nullptr;
}

void V4l2Producer::Loop() {
  // Blocks in poll until a frame is ready or Stop wakes it; never spins.
  std::string message;
  for (;;) {
    pollfd fds[2] = {{capture_.Fd(), POLLIN, 0}, {waker_, POLLIN, 0}};
    if (io_->Poll(fds, 2, -1) < 0) {
      log_.Push("camera: " + name_ + " stopped: cannot wait for frames");
      break;
    }
    // Tested before the frame, so a stop is obeyed even when frames keep arriving.
    if (fds[1].revents) break;  // Stop
    message.clear();
    // While paused, buffers are still taken and given back; otherwise the filled ones would make
    // poll return at once, over and over.
    const bool convert = !paused_.load(std::memory_order_relaxed);
    Frame& back = slot_->Back();
    const V4l2Capture::ReadResult r = capture_.Read(converter_, back, convert, &message);
    if (r == V4l2Capture::ReadResult::Frame) {
      // The count is not reset by Start or Resume, so the numbers go on rising after a
      // reconnection.
      back.sequence = ++sequence_;
      slot_->Publish();
      // A published frame can carry a message too: its buffer was not taken back by the driver.
      if (!message.empty()) LogDamaged(message);
      continue;
    }
    if (r == V4l2Capture::ReadResult::Dropped) {
      LogDamaged(message);
      continue;
    }
    // Nothing to read is harmless by itself, but with an error flag poll would return immediately
    // each time, so that case falls through to the loss below.
    if (r == V4l2Capture::ReadResult::Again && !(fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
    if (r == V4l2Capture::ReadResult::Skipped) continue;
    // Gone, failed, or a descriptor in error with nothing to read: the device is lost.
    if (r == V4l2Capture::ReadResult::Failed) log_.Push(message);
    else log_.Push("camera: " + name_ + " was unplugged; keeping its last picture");
    // Let go of the node at once, so that the device comes back under the same name.
    capture_.Close();
    // Stored after Close, with release order, so that a main thread seeing the flag finds the node
    // already let go.
    lost_.store(true, std::memory_order_release);
    break;
  }
  streaming_.store(false, std::memory_order_release);
}

V4l2Source::V4l2Source(std::shared_ptr<V4l2Io> io, std::string onlyPath)
    : io_(std::move(io)), onlyPath_(std::move(onlyPath)) {}

std::vector<CameraDevice> V4l2Source::Devices() {
  std::vector<CameraDevice> devices;
  listed_.clear();
  // Collects the answers for nodes present in this listing and replaces known_ at the end, so a
  // node that has vanished is forgotten.
  std::map<std::string, Known> still;
  for (const V4l2Io::Node& node : io_->ListNodes()) {
    if (!onlyPath_.empty() && node.path != onlyPath_) continue;
    auto it = known_.find(node.path);
    Known k;
    // The same path with another identity is a replaced node, whose old answer no longer holds.
    if (it != known_.end() && it->second.identity == node.identity) k = it->second;
    else k = {node.identity, V4l2Capture::Query(*io_, node.path)};
    // A node that could not be opened (busy, no access yet) is asked again next time; why it
    // cannot be used is said once for each node (busy nodes are said nothing: that passes).
    if (k.what.answered) still[node.path] = k;
    else if (k.what.openError != EBUSY && told_.insert({node.path, node.identity}).second)
      host::Log("camera: cannot open " + node.path + ": " + std::strerror(k.what.openError) +
                (k.what.openError == EACCES || k.what.openError == EPERM
                     ? " (the user may need to be in the \"video\" group)"
                     : ""));
    if (!k.what.capture) continue;
    // The path keeps two webcams of the same model apart, as in "Camera (/dev/video0)" and "Camera
    // (/dev/video2)".
    const std::string name = (k.what.card.empty() ? std::string("Camera") : k.what.card) + " (" + node.path + ")";
    devices.push_back({name, CameraDevice::Facing::Unknown});
    listed_.emplace_back(name, node.path);
  }
  known_.swap(still);
  return devices;
}

std::string V4l2Source::PathOf(std::string_view deviceName) {
  // The last listing is searched first; if the name is not in it, the devices are listed afresh
  // and searched once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const auto& [name, path] : listed_)
      if (name == deviceName) return path;
    if (attempt == 0) Devices();
  }
  return {};
}

std::unique_ptr<FrameProducer> V4l2Source::Open(std::string_view deviceName) {
  const std::string path = PathOf(deviceName);
  if (path.empty()) return nullptr;
  // The device is not opened until Start. The producer shares ownership of io_, since its capture
  // holds a plain reference that must stay valid even if this source goes first.
  return std::make_unique<V4l2Producer>(io_, path, std::string(deviceName));
}

}  // namespace camera
