#pragma once
#include "platform/render/scene_drawer.h"
#include "platform/render/text_rasterizer.h"

namespace render {

// Draws the scene's user interface: every graphic of the UI's draw order (root canvases bottom
// to top, each in hierarchy order), mapped from its local space through its transform (position,
// rotation about the screen axis, scale; the canvas scaler's factor sits on the root canvas) to
// framebuffer pixels. Overlay canvases go to the overlay layer, drawn after the camera's
// effects; camera-space and world-space canvases to the camera layer. Canvas-group alpha
// multiplies every element's colour. Meshes are drawn quad by quad: textured with the vertices'
// texture window, or solid; texts are rasterised at the pixel size they land at (upright).
class UiCompositor : public SceneDrawer {
 public:
  void Record(DrawList& cameraLayer, DrawList& overlayLayer, const Camera* camera) override;

 private:
  TextRasterizer text_;
};

}  // namespace render
