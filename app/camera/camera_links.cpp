#include "app/camera/camera_links.h"

#include "platform/host/host.h"

namespace camera_feed {
namespace {

Links& Storage() {
  static Links links;
  return links;
}

void ResetLinks() { Storage() = Links{}; }

}  // namespace

Links& CurrentLinks() {
  static const bool registered = [] {
    host::Host::AddStaticReset(&ResetLinks);
    return true;
  }();
  (void)registered;
  return Storage();
}

}  // namespace camera_feed
