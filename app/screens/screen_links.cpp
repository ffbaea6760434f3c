#include "app/screens/screen_links.h"

#include "platform/host/host.h"

namespace screens {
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

void SetNative(host::SceneObject* view) {
  if (view) host::Host::Instance().SendMessage(*view, "SetNative");
}

}  // namespace screens
