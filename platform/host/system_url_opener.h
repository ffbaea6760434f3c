#pragma once
#include <chrono>
#include <memory>
#include <string_view>

#include "platform/host/url_opener.h"

namespace host {

// Desktop sessions: hands the URL to `xdg-open` (found on PATH) as its only argument, without a
// shell and with shell characters percent-encoded (xdg-open is itself a script), and returns at
// once. Every viewer process is reaped (see SpawnDetached), so none is left as a zombie; the
// viewer's exit status is not reported (xdg-open prints its own errors).
class SystemUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override;

  // Blocks until every helper the program started (viewers included) has exited and been
  // reaped, or `timeout` has passed; true when none is left. For orderly shutdown and tests.
  bool WaitForViewers(std::chrono::milliseconds timeout) const;
};

// SystemUrlOpener in a desktop session, else a RecordingUrlOpener.
std::unique_ptr<UrlOpener> MakeUrlOpener(bool desktopSession);

}  // namespace host
