/*
 * Holds the process-wide link table and forwards the fill message to a view, ignoring null.
 */
#include "app/screens/screen_links.h"

#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace screens {

Links& CurrentLinks() { return host::ResetStatic<Links>(); }

void SetNative(host::SceneObject* view) {
  if (view) host::Host::Instance().SendMessage(*view, "SetNative");
}

}  // namespace screens
