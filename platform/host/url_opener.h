#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Opens a URL with the system. Returns at once.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the URL was accepted and handed on (recorded, or a viewer was started).
  virtual bool Open(std::string_view url) = 0;
};

// Headless runs and tests: keeps every URL and logs it.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

// True for a URL that may be handed to the system: http, https or market scheme, no control
// characters or spaces, no leading '-'.
bool IsAcceptableUrl(std::string_view url);

// The URL as it is handed to the system: the characters a shell acts on ($ ` ; | ' " < > \) and
// those never valid unencoded in a URL ({ } ^) are percent-encoded, so a viewer that is itself a
// script cannot be led into running anything. Call on an acceptable URL.
std::string EncodeUrlForSystem(std::string_view url);

// A URL as it may appear in a log line: bytes outside printable ASCII are written as \xNN, so a
// refused URL cannot break or forge lines, and a long one is cut after kMaxLoggedUrlBytes.
inline constexpr std::size_t kMaxLoggedUrlBytes = 2048;
std::string UrlForLog(std::string_view url);

}  // namespace host
