#include "app/engagement/n_rate_us.h"

#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/host/url_opener.h"

HOST_METHODS(NRateUs, HOST_METHOD(NRateUs, RateUs))

bool NRateUs::IsValidPackageId(std::string_view id) {
  if (id.empty()) return true;
  bool segmentStart = true;
  for (char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
    } else if (segmentStart) {
      if (!letter) return false;
      segmentStart = false;
    } else if (!letter && !digit && c != '_') {
      return false;
    }
  }
  return !segmentStart && id.size() <= 255;
}

// The id comes from scene data: it must not be able to add parameters or change the link, and
// the URL opener starts its viewer with an argument list, never through a shell.
void NRateUs::RateUs() {
  if (!IsValidPackageId(gameId)) {
    host::Log("Rating link refused, not a package id: " + host::UrlForLog(gameId));
    return;
  }
  host::Host::Instance().OpenURL("market://details?id=" + gameId);
}
