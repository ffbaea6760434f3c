/*
 * Checks a URL, encodes it and passes it to xdg-open, and picks the opener that suits the session.
 */
#include "platform/host/system_url_opener.h"

#include <cstring>
#include <string>

#include "platform/host/log.h"
#include "platform/host/process_spawn.h"

namespace host {

bool SystemUrlOpener::Open(std::string_view url) {
  if (!IsAcceptableUrl(url)) {
    Log("URL refused: " + UrlForLog(url));
    return false;
  }
  const std::string sent = EncodeUrlForSystem(url);
  // SpawnDetached returns 0 on success and otherwise an errno value, which strerror puts into
  // words; success means only that the helper was started.
  if (int e = SpawnDetached({"xdg-open", sent})) {
    Log("URL not opened, xdg-open could not be started: " + std::string(std::strerror(e)));
    return false;
  }
  Log("Open URL: " + UrlForLog(sent));
  return true;
}

bool SystemUrlOpener::WaitForViewers(std::chrono::milliseconds timeout) const { return WaitForSpawned(timeout); }

std::unique_ptr<UrlOpener> MakeUrlOpener(bool desktopSession) {
  if (desktopSession) return std::make_unique<SystemUrlOpener>();
  return std::make_unique<RecordingUrlOpener>();
}

}  // namespace host
