#pragma once

namespace render {

class Camera;
class DrawList;

// Records what the renderer draws around the effects: the camera's own content (which the
// effects then colour) and the overlay layer drawn on top of them.
class SceneDrawer {
 public:
  virtual ~SceneDrawer() = default;
  virtual void Record(DrawList& cameraLayer, DrawList& overlayLayer, const Camera* camera) = 0;
};

}  // namespace render
