/*
 * Looks the camera up on every call and caches nothing, so a changed camera shows at once.
 */
#include "platform/audio/listener.h"

#include "platform/host/host.h"

namespace audio {

host::Vector3 MainCameraPosition() {
  if (host::SceneObject* camera = host::Host::Instance().FindWithTag(kMainCameraTag))
    return camera->transform().Position();
  return host::Vector3::Zero();
}

}  // namespace audio
