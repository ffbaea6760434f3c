/*
 * Holds the process's one set of services and relays SetNative by message name, ignoring a null
 * view.
 */
#include "app/screens/screen_services.h"

#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace screens {

Services& CurrentServices() { return host::ResetStatic<Services>(); }

void SetNative(host::SceneObject* view) {
  if (view) host::Host::Instance().SendMessage(*view, "SetNative");
}

}  // namespace screens
