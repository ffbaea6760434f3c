/*
 * Saves screen pictures as numbered files in album folders. SaveScreenshot checks the names and
 * settles the folder at the call, grabs the pixels at the end of the frame, and leaves encoding
 * and writing to Store on the capture queue's worker; the completion then hands the final path to
 * the caller on the main thread. Store writes the bytes to a temporary file once and then tries
 * one name after another for it, so a name clash costs no second encoding.
 */
#include "platform/capture/gallery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "platform/capture/jpeg_encoder.h"
#include "platform/capture/png_encoder.h"
#include "platform/host/atomic_file.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"
#include "platform/host/url_opener.h"
#include "platform/host/user_dirs.h"

namespace capture {
namespace fs = std::filesystem;
namespace {

// Unset means the host's Pictures folder; ForgetFolder returns to that.
std::optional<fs::path> g_folder;
void ForgetFolder() { g_folder.reset(); }
const host::StaticReset kResetFolder{&ForgetFolder};

// Enough for every save of one second many times over; past it something is wrong.
constexpr int kMaxAttempts = 1000;
constexpr int kJpegQuality = 90;

JobResult Failed(std::string why) { return {false, {"Screenshot not saved: " + std::move(why)}}; }

// A picture name this gallery makes: "<name>_hh-mm-ss_dd-MM-yy[ (n)].jpg" or ".png".
bool IsGalleryPictureName(std::string_view name) {
  // An empty run counts as no digits, so a name with " ()" is turned down.
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!name.ends_with(".jpg") && !name.ends_with(".png")) return false;
  name.remove_suffix(4);
  if (name.ends_with(")")) {
    const auto open = name.rfind(" (");
    // For "x (12)" open is 1 and the size 6, so two characters from index 3 are tested: "12".
    if (open == std::string_view::npos || !digits(name.substr(open + 2, name.size() - open - 3))) return false;
    name = name.substr(0, open);
  }
  // "_hh-mm-ss_dd-MM-yy" after at least one character of the name.
  constexpr std::string_view kShape = "_00-00-00_00-00-00";
  // The shape is 18 characters long, so what is left must have at least 19.
  if (name.size() <= kShape.size()) return false;
  const std::string_view stamp = name.substr(name.size() - kShape.size());
  for (std::size_t k = 0; k < kShape.size(); ++k) {
    const bool digit = stamp[k] >= '0' && stamp[k] <= '9';
    // A '0' in the shape stands for any digit, and other characters must match exactly. Ranges are
    // not tested: 99 passes as an hour.
    if (kShape[k] == '0' ? !digit : stamp[k] != kShape[k]) return false;
  }
  return true;
}

// At the first save into an album in this run, the hidden temporaries a killed save of ours left
// there go (only our own names, only regular files): nothing of ours may linger in Pictures.
void SweepAlbumOnce(const fs::path& album) {
  static std::mutex mutex;
  static auto* swept = new std::set<std::string>;  // never destroyed, as above
  std::lock_guard lock(mutex);
  // Later saves into the album stop here. The lock also covers the sweep, so another thread's
  // first save into it waits until the sweep is over.
  if (!swept->insert(album.string()).second) return;
  host::RemoveLeftoverTemporaries(album.string(), IsGalleryPictureName);
}

}  // namespace

std::string GalleryTimeStamp(const host::DateTime& t) {
  // Hours 0 and 12 both give 12, and 15 gives 3. Saves twelve hours apart on one day can therefore
  // get the same stamp, which the numbering in Store keeps apart.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d_%02d-%02d-%02d", hour12, t.minute, t.second, t.day, t.month,
                t.year % 100);
  return text;
}

std::string NumberedFileName(std::string_view stem, std::string_view extension, int attempt) {
  std::string name(stem);
  // The first try has no number, so the second file is "x (2).jpg" and there is no "x (1).jpg".
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  name += extension;
  return name;
}

bool IsSafeEntryName(std::string_view name) {
  // The search for ".." covers the name ".." itself, and also refuses it inside a longer name such
  // as "a..b".
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    // Plain char may be signed; without the cast the bytes of UTF-8 letters could be negative and
    // be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

void Gallery::SetFolder(fs::path folder) {
  g_folder = std::move(folder);
}

fs::path Gallery::Folder() { return g_folder ? *g_folder : host::PicturesFolder(); }

JobResult Gallery::Store(const ScreenPixels& shot, const fs::path& album, const std::string& stem, bool png,
                         std::string* savedPath) {
  std::error_code ec;
  fs::create_directories(album, ec);
  if (ec) return Failed("the album folder " + album.string() + " could not be made: " + ec.message());

  // One encoder for each thread, kept from save to save. Like pngBytes, it is declared outside the
  // branch so that it outlives the span that Write reads below.
  thread_local JpegEncoder jpeg;
  std::vector<std::uint8_t> pngBytes;
  std::span<const std::uint8_t> bytes;
  if (png) {
    pngBytes = EncodePng(shot.Bytes(), shot.width, shot.height, shot.Stride());
    bytes = pngBytes;
  } else {
    bytes = jpeg.Encode(shot.Bytes(), shot.width, shot.height, shot.Stride(), kJpegQuality);
  }
  if (bytes.empty()) return Failed("the picture could not be encoded" + (png ? std::string() : ": " + jpeg.Error()));

  const std::string extension = png ? ".png" : ".jpg";
  SweepAlbumOnce(album);
  // The bytes are made beside the first name that is free or a plain file; a link, FIFO or
  // device under a name is never followed or opened, only skipped by the numbering.
  int first = 1;
  // A plain file ends the search as well as a free name, because the commit loop below steps past
  // it. If nothing suits up to 999, first ends at 1000, the last name to be tried.
  for (; first < kMaxAttempts; ++first) {
    const fs::file_status st = fs::symlink_status(album / NumberedFileName(stem, extension, first), ec);
    if (!fs::exists(st) || fs::is_regular_file(st)) break;
  }
  host::AtomicFile file;
  if (!file.Open((album / NumberedFileName(stem, extension, first)).string(), 0644, host::FileKind::Owned) ||
      !file.Write(bytes))
    return Failed(file.Error());
  for (int attempt = first; attempt <= kMaxAttempts; ++attempt) {
    const std::string path = (album / NumberedFileName(stem, extension, attempt)).string();
    if (file.CommitNew(path)) {
      if (savedPath) *savedPath = path;
      JobResult result{true, {"Screenshot saved: " + path}};
      if (!file.Warning().empty()) result.log.push_back("Screenshot saved, but " + file.Warning());
      return result;
    }
    // Only a taken name is worth another try. With "x.jpg" there as a plain file, attempt 1 ends
    // in EEXIST and attempt 2 commits the same bytes as "x (2).jpg"; other errors end the save.
    if (file.ErrorCode() != EEXIST) return Failed(file.Error());
  }
  return Failed("every name from " + stem + extension + " on is taken");
}

void Gallery::SaveScreenshot(const std::string& fileName, const std::string& albumName, const std::string& fileType,
                             ScreenArea area, Saved onSaved) {
  if (!IsSafeEntryName(fileName)) {
    host::Log("Screenshot not saved: unsafe file name '" + host::UrlForLog(fileName) + "'");
    return;
  }
  if (!IsSafeEntryName(albumName)) {
    host::Log("Screenshot not saved: unsafe album name '" + host::UrlForLog(albumName) + "'");
    return;
  }
  // Read now and captured below, so a SetFolder later in the frame does not redirect this save.
  const fs::path folder = Folder();
  if (folder.empty()) {
    host::Log("Screenshot not saved: no Pictures folder (no home folder)");
    return;
  }
  RunAtEndOfFrame([fileName, album = folder / albumName, png = fileType == "png", area, onSaved]() mutable {
    std::optional<ScreenPixels> shot = GrabScreen(area);
    if (!shot) {
      host::Log("Screenshot not saved: nothing on screen to capture");
      return;
    }
    // The stamp is taken right after the grab, on the main thread, so waiting in the queue does
    // not change the name.
    const std::string stem = fileName + "_" + GalleryTimeStamp(host::Host::Instance().Clock().LocalNowFields());
    // The worker writes this string before its job returns, and the completion reads it only after
    // the queue has handed over the result, so it needs no lock of its own.
    auto saved = std::make_shared<std::string>();
    CaptureQueue::Shared().Submit(
        [shot = std::move(*shot), album, stem, png, saved]() mutable {
          JobResult result = Store(shot, album, stem, png, saved.get());
          shot.Recycle();
          return result;
        },
        [onSaved = std::move(onSaved), saved](const JobResult& result) {
          // After a failed save the callback does not run; the reason is in the result's log
          // lines.
          if (result.ok && onSaved) onSaved(*saved);
        });
  });
}

}  // namespace capture
