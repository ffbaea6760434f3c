#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// The app's temporary-cache folder: by default host::AppCacheFolder(); made when first needed.
void SetCacheFolder(std::filesystem::path folder);
std::filesystem::path CacheFolder();

struct SharedFile {
  std::string path;      // absolute
  std::string mimeType;  // empty: the sheet's default
};

// What is handed to the share sheet: files, a subject and a text.
class ShareRequest {
 public:
  void AddFile(std::string path, std::string mimeType = {}) { files_.push_back({std::move(path), std::move(mimeType)}); }
  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::vector<SharedFile>& Files() const { return files_; }
  const std::string& Subject() const { return subject_; }
  const std::string& Text() const { return text_; }

  // Hands the request to the installed share sheet (see SetShareSheet). Main thread.
  void Share() const;

 private:
  std::vector<SharedFile> files_;
  std::string subject_, text_;
};

// Where share requests go: the in-app sheet in a window, a record in headless runs.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Show(const ShareRequest& request) = 0;
  // Closes a sheet that is showing (the back key); false when there is none.
  virtual bool Close() { return false; }
};

// Installs the sheet (nullptr brings back the default: a RecordingShareSheet).
void SetShareSheet(std::unique_ptr<ShareSheet> sheet);
ShareSheet& CurrentShareSheet();

// Headless: every request becomes one JSON line appended to "share-requests.jsonl" in the cache
// folder (files, subject, text, and the UTC time), so scripted runs can see what would have been
// shared. A request that would take the file past kMaxFileBytes first has it rewritten
// atomically to its newest lines within half of that (host::AppendLine). Anything but a regular
// file at the name is refused with a log line and left alone.
class RecordingShareSheet final : public ShareSheet {
 public:
  void Show(const ShareRequest& request) override;
  static constexpr const char* kFileName = "share-requests.jsonl";
  // About 4000 requests; kept whole, the file would grow by one line a share for ever.
  static constexpr std::uint64_t kMaxFileBytes = 1 << 20;
};

}  // namespace capture
