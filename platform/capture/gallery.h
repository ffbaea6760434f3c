#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/capture/capture_queue.h"
#include "platform/capture/screen_grab.h"
#include "platform/host/clock.h"

namespace capture {

// The local time of a save as gallery names carry it: "hh-mm-ss_dd-MM-yy", the hour on the
// 12-hour clock without AM/PM (00:xx and 12:xx are both 12).
std::string GalleryTimeStamp(const host::DateTime& local);

// `stem` + `extension` for the first try, then `stem` + " (2)" + `extension` and so on.
std::string NumberedFileName(std::string_view stem, std::string_view extension, int attempt);

// True when a name from a caller can only ever be one plain entry of a folder: not empty, no
// '/', not "." or "..", no "..", no control characters.
bool IsSafeEntryName(std::string_view name);

// The device gallery: a folder of albums, each album a sub-folder made on the first save.
// Pictures are encoded and written by the capture queue's worker; only the copy of the screen
// is made on the main thread. A picture appears under its final name complete or not at all,
// and never replaces another one: a name already taken (by anything: a link, a FIFO, a device is
// never followed or opened) gets " (2)", " (3)"... before the extension. The first save into an
// album in a run removes the hidden temporaries a killed save of ours left there. A picture whose
// name is in place is saved even if its folder could not be synced (a warning is logged).
// Nothing else is reported to the caller; failures are logged.
class Gallery {
 public:
  // The folder of albums: by default the user's Pictures folder (host::PicturesFolder).
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path Folder();

  using Saved = std::function<void(const std::string& path)>;
  // The save-to-gallery call: at the end of the current frame the screen `area` (empty: all of
  // it) is captured and stored in `albumName` as `fileName` + "_" + GalleryTimeStamp + ".png"
  // when `fileType` is "png", else ".jpg". `onSaved`, if given, runs on the main thread once the
  // picture is on disk.
  static void SaveScreenshot(const std::string& fileName, const std::string& albumName,
                             const std::string& fileType, ScreenArea area = {}, Saved onSaved = {});

  // The worker's part, also used by the benchmarks: encodes `shot` and stores it in `album`
  // (made when missing) under `stem` + extension, numbered when the name is taken.
  static JobResult Store(const ScreenPixels& shot, const std::filesystem::path& album, const std::string& stem,
                         bool png, std::string* savedPath = nullptr);
};

}  // namespace capture
