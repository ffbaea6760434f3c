/*
 * Spreads one share over several frames as a routine: grab the screen, write the picture in the
 * background, then open the share sheet. Any step that fails ends the routine early, so the sheet
 * is reached only with a completed file.
 */
#include "app/capture/n_share.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/capture/cache_picture.h"
#include "platform/capture/screen_grab.h"
#include "platform/capture/share_request.h"
#include "platform/host/log.h"

void NShare::Share() { StartRoutine(CaptureAndShare()); }

host::Routine NShare::CaptureAndShare() {
  co_await host::EndOfFrame{};
  std::optional<capture::ScreenPixels> shot = capture::GrabScreen();
  if (!shot) {
    host::Log("Share not made: nothing on screen to capture");
    co_return;
  }
  const std::filesystem::path folder = capture::CacheFolder();
  if (folder.empty()) {
    // No write will take these pixels over on this path, so they are given back by hand.
    shot->Recycle();
    host::Log("Share not made: no cache folder (no home folder)");
    co_return;
  }
  const std::filesystem::path path = folder / kFileName;
  // The pixels move into the write, which is then polled once a frame; `ok` is read only after
  // `finished` turns true.
  const std::shared_ptr<const capture::PendingWrite> write = capture::WritePngInBackground(std::move(*shot), path);
  while (!write->finished) co_await host::NextFrame{};
  if (!write->ok) co_return;  // the writer has said why

  capture::ShareRequest request;
  request.AddFile(path.string());
  request.SetSubject(kSubject);
  request.SetText(kText);
  request.Share();
}

HOST_METHODS(NShare, HOST_METHOD(NShare, Share))
