#pragma once
#include "platform/host/scene_object.h"

namespace scenes {

// What every control of the app does on a press besides its own action: the press bounce and
// the "click" sound.
void AddClickFeedback(host::SceneObject& control);

}  // namespace scenes
