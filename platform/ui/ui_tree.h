#pragma once
#include <vector>

namespace ui {

class Canvas;
class Graphic;

// One element to draw: its graphic, the root canvas it is on and its place in the frame's draw
// order (0 first).
struct DrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int depth = 0;
};

// Every live, active, enabled graphic on an active root canvas, bottom to top: root canvases in
// Canvas::RootCanvasesInDrawOrder() order, and inside each a depth-first walk of its objects
// (an object before its children, siblings in order). A nested canvas that is disabled hides
// its part of the tree. Pointers are valid until the scene changes; take them fresh each frame.
std::vector<DrawItem> CollectDrawOrder();
// The same into `items` (cleared first), which keeps its storage from frame to frame.
void CollectDrawOrder(std::vector<DrawItem>& items);

// Brings every root canvas's layout up to date: the canvas over the screen, elements that
// follow a parent that changed size, aspect-ratio fitters (parents before children). The event
// system runs it at the start of each frame's input; the renderer runs it again before drawing.
void UpdateLayout();

}  // namespace ui
