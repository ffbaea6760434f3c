/*
 * Writes a captured screen to one PNG path, at once through StorePng or on the capture queue
 * through WritePngInBackground. There the worker runs StorePng and recycles the pixels, and the
 * completion, run later on the main thread, fills the PendingWrite the caller already holds.
 */
#include "platform/capture/cache_picture.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "platform/capture/png_encoder.h"
#include "platform/host/atomic_file.h"

namespace capture {
namespace {

// Once a run, the hidden temporaries a killed write of this picture left in its folder go.
void SweepOnce(const std::filesystem::path& path) {
  static std::mutex mutex;
  static auto* swept = new std::set<std::string>;  // never destroyed: a job abandoned at quit may run on
  std::lock_guard lock(mutex);
  // Insert reports false for a path already in the set, so later writes skip the folder scan. The
  // lock is held during the scan, so a second thread storing the same picture cannot start its
  // temporary file while leftovers are being removed.
  if (!swept->insert(path.string()).second) return;
  const std::string name = path.filename().string();
  host::RemoveLeftoverTemporaries(path.parent_path().string(), [&](std::string_view n) { return n == name; });
}

}  // namespace

JobResult StorePng(const ScreenPixels& shot, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    return {false, {"Picture not written: the folder " + path.parent_path().string() + " could not be made: " +
                    ec.message()}};
  }
  const std::vector<std::uint8_t> png = EncodePng(shot.Bytes(), shot.width, shot.height, shot.Stride());
  if (png.empty()) return {false, {"Picture not written: the PNG could not be encoded"}};
  SweepOnce(path);
  std::string error, warning;
  if (!host::WriteFileAtomically(path.string(), png, &error, host::FileKind::Owned, &warning))
    return {false, {"Picture not written: " + error}};
  if (!warning.empty()) return {true, {"Picture written, but " + warning}};
  return {true, {}};
}

std::shared_ptr<const PendingWrite> WritePngInBackground(ScreenPixels shot, std::filesystem::path path) {
  auto state = std::make_shared<PendingWrite>();
  CaptureQueue::Shared().Submit(
      [shot = std::move(shot), path = std::move(path)]() mutable {
        JobResult result = StorePng(shot, path);
        shot.Recycle();
        return result;
      },
      [state](const JobResult& result) {
        // This runs on the thread that reads the state, so plain bools are enough. For a job the
        // queue abandons it never runs, and finished stays false.
        state->ok = result.ok;
        state->finished = true;
      });
  return state;
}

}  // namespace capture
