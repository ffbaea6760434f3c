#pragma once
#include "platform/host/scene_object.h"

// A composed scene for the window, the headless runs and the tests: the scan screen's layout
// with a synthesised grey hand photo as the camera picture, the three camera effects (the two
// colour ones off), a title and a scan button that switches the colour effects on and off.
namespace demo::test_scene {

struct Objects {
  host::SceneObject* camera = nullptr;
  host::SceneObject* scanButton = nullptr;  // its centre is where a click switches the effects
  host::SceneObject* cameraView = nullptr;
};

// Builds the scene's objects in the host (call from a scene builder). The screen size is the
// host's; the layout is made for 1080 x 1920 and scaled by the canvas scaler.
Objects Build();

}  // namespace demo::test_scene
