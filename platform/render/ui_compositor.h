#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/scene_drawer.h"
#include "platform/render/text_rasterizer.h"
#include "platform/ui/ui_tree.h"

namespace ui {
class Text;
}

namespace render {

// Draws the scene's user interface: every graphic of the UI's draw order (root canvases bottom
// to top, each in hierarchy order), mapped from its local space through its transform (position,
// rotation about the screen axis, scale; the canvas scaler's factor sits on the root canvas) to
// framebuffer pixels. Overlay canvases go to the overlay layer, drawn after the camera's
// effects; camera-space and world-space canvases to the camera layer. Canvas-group alpha
// multiplies every element's colour. Meshes are drawn quad by quad: textured with the vertices'
// texture window, or solid; texts are rasterised at the pixel size they land at (upright).
//
// A text is laid out again only when its content, style or box changed since the frame before;
// the lists of the frame are kept from frame to frame, so a steady frame takes nothing from the
// heap.
class UiCompositor : public SceneDrawer {
 public:
  void Record(DrawList& cameraLayer, DrawList& overlayLayer, const Camera* camera) override;

 private:
  // The last layout of one text element, with what it was laid out from.
  struct LaidText {
    std::string content, fontName;
    TextStyle style;
    BoxF box;
    std::shared_ptr<TextRasterizer::Layout> layout;
    std::uint64_t frame = 0;  // the last frame that drew it
  };
  void RecordText(ui::Text& text, DrawList& list, float alpha, float screenHeight);

  TextRasterizer text_;
  std::vector<ui::DrawItem> drawOrder_;
  std::unordered_map<const ui::Text*, LaidText> laidTexts_;
  std::uint64_t frame_ = 0;
};

}  // namespace render
