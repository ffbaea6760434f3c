#pragma once
#include "platform/host/math_types.h"

namespace ui {

// How world units map to screen pixels for content that is not on a screen-space canvas
// (world-space canvases, 2D collision shapes): an orthographic view. The default maps one world
// unit to one pixel with the world origin at the screen's lower-left corner, which is also what
// screen-space canvases use. A scene camera, when there is one, sets Main() each frame.
// Screen pixels everywhere in the UI: origin at the lower-left corner, y up.
struct WorldView {
  host::Vector2 screenOfOrigin{0, 0};  // where world (0, 0) appears on screen
  float pixelsPerUnit = 1;

  host::Vector2 WorldToScreen(host::Vector3 world) const {
    return {screenOfOrigin.x + world.x * pixelsPerUnit, screenOfOrigin.y + world.y * pixelsPerUnit};
  }
  host::Vector2 ScreenToWorld(host::Vector2 screen) const {
    const float ppu = pixelsPerUnit != 0 ? pixelsPerUnit : 1;
    return {(screen.x - screenOfOrigin.x) / ppu, (screen.y - screenOfOrigin.y) / ppu};
  }

  // The process-wide view; back to the default between tests.
  static WorldView& Main();
};

}  // namespace ui
