/*
 * Starts the level load on entry, or does nothing without a loader.
 */
#include "app/screens/splash.h"

#include "app/screens/n_load_level.h"
#include "platform/host/scene_object.h"

void Splash::Start() {
  if (auto* loader = sceneObject().GetComponent<NLoadLevel>()) loader->LoadLevel();
}
