/*
 * Holds the process-wide cache folder and share sheet, and implements the default sheet, which
 * records requests instead of displaying them. Share passes the request to the current sheet's
 * Show; the recording one turns it into JSON and appends it to a file in the cache folder. Both
 * globals are plain statics without a lock.
 */
#include "platform/capture/share_request.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/host/atomic_file.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"
#include "platform/host/user_dirs.h"

namespace capture {
namespace fs = std::filesystem;
namespace {

// Unset means the host's default folder; a path that was set but is empty is returned as it is,
// and Show then refuses to record.
std::optional<fs::path> g_cache;
std::unique_ptr<ShareSheet> g_sheet;

void ResetShareState() {
  g_cache.reset();
  g_sheet.reset();
}

const host::StaticReset kResetShareState{&ResetShareState};

// The zero offset makes the fields UTC, which the closing Z states.
std::string UtcText(std::chrono::system_clock::time_point t) {
  const host::DateTime d = host::Clock::Fields(t, std::chrono::minutes(0));
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day, d.hour,
                d.minute, d.second, d.millisecond);
  return text;
}

}  // namespace

void SetCacheFolder(fs::path folder) {
  g_cache = std::move(folder);
}

fs::path CacheFolder() { return g_cache ? *g_cache : host::AppCacheFolder(); }

void ShareRequest::Share() const { CurrentShareSheet().Show(*this); }

void SetShareSheet(std::unique_ptr<ShareSheet> sheet) {
  g_sheet = std::move(sheet);
}

// The reference lasts only until the sheet is replaced or the state is reset, as both destroy the
// object.
ShareSheet& CurrentShareSheet() {
  if (!g_sheet) SetShareSheet(std::make_unique<RecordingShareSheet>());
  return *g_sheet;
}

void RecordingShareSheet::Show(const ShareRequest& request) {
  nlohmann::json files = nlohmann::json::array();
  for (const SharedFile& f : request.Files()) {
    nlohmann::json entry{{"path", f.path}};
    if (!f.mimeType.empty()) entry["mimeType"] = f.mimeType;
    files.push_back(std::move(entry));
  }
  // JSON escapes line breaks inside strings, so even a text of several lines stays one record once
  // dumped without indentation.
  const nlohmann::json line{{"files", std::move(files)},
                            {"subject", request.Subject()},
                            {"text", request.Text()},
                            {"time", UtcText(host::Host::Instance().Clock().UtcNow())}};
  const fs::path folder = CacheFolder();
  const fs::path path = folder / kFileName;
  std::error_code ec;
  // The comma expression tests the error code, not the result of create_directories, which is also
  // false when the folder already exists.
  if (folder.empty() || (fs::create_directories(folder, ec), ec)) {
    host::Log("Share request not recorded: the cache folder " + folder.string() + " could not be made" +
              (ec ? ": " + ec.message() : std::string()));
    return;
  }
  // Invalid UTF-8 in a name is replaced rather than refused: the record is for people to read.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string error;
  if (!host::AppendLine(path.string(), text, kMaxFileBytes, &error)) {
    host::Log("Share request not recorded: " + error);
    return;
  }
  host::Log("Share request recorded in " + path.string());
}

}  // namespace capture
