#pragma once
#include "platform/host/scene_object.h"

namespace scenes {

// What every control of the app does on a press besides its own action: the press bounce
// (NButton) and the "click" sound (NPlayClick).
void AddClickFeedback(host::SceneObject& control);

}  // namespace scenes
