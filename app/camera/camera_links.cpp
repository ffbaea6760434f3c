/*
 * Holds the links in resettable static storage, shared by all callers.
 */
#include "app/camera/camera_links.h"

#include "platform/host/reset_static.h"

namespace camera_feed {

Links& CurrentLinks() { return host::ResetStatic<Links>(); }

}  // namespace camera_feed
