/*
 * Saves captured pixels as a PNG, on the calling thread or as a job of the capture queue. The job
 * does the slow encoding and writing; the callback only fills in the shared PendingWrite.
 */
#include "platform/capture/cache_picture.h"

#include <system_error>

#include "platform/capture/png_encoder.h"
#include "platform/host/atomic_file.h"

namespace capture {

JobResult StorePng(const ScreenPixels& shot, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // A folder that already exists is no error.
  if (ec) {
    return {false, {"Picture not written: the folder " + path.parent_path().string() + " could not be made: " +
                    ec.message()}};
  }
  const std::vector<std::uint8_t> png = EncodeRgbPng(shot.Bytes(), shot.width, shot.height, shot.Stride());
  if (png.empty()) return {false, {"Picture not written: the PNG could not be encoded"}};
  std::string error;
  if (!host::WriteFileAtomically(path.string(), png, &error)) return {false, {"Picture not written: " + error}};
  return {true, {}};
}

std::shared_ptr<const PendingWrite> WritePngInBackground(ScreenPixels shot, std::filesystem::path path) {
  // Shared with the callback, so the caller may drop its copy before the write is done. The job
  // itself never touches it, which is why plain bools do.
  auto state = std::make_shared<PendingWrite>();
  CaptureQueue::Shared().Submit(
      [shot = std::move(shot), path = std::move(path)]() mutable {
        JobResult result = StorePng(shot, path);
        shot.Recycle();
        return result;
      },
      [state](const JobResult& result) {
        state->ok = result.ok;
        state->finished = true;
      });
  return state;
}

}  // namespace capture
