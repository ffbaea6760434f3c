/*
 * Turns the host's screen, given in pixels, into the canvas units that layouts are written in, and
 * lengths in units back into pixels.
 */
#include "platform/ui/layout_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/host/host.h"

namespace ui {

Box Frame::Reference() const {
  const host::Vector2 ref = ReferenceFor(shape);
  return {(width - ref.x) / 2, (height - ref.y) / 2, ref.x, ref.y};
}

// At least 1, so a tiny or negative length still gives a usable texture size.
int Frame::Px(float units) const { return std::max(1, static_cast<int>(std::lround(units * scale))); }

Frame CurrentFrame() {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  Frame f;
  f.shape = ShapeOf(w, h);
  f.scale = ReferenceScale(w, h);
  f.width = w / f.scale;
  f.height = h / f.scale;
  // The safe area is given in pixels with the origin at the bottom left.
  const host::Rect& a = s.safeArea;
  // Flips y to run down from the top: on a screen 2000 pixels high at scale 2, an area from 100 to
  // 1900 starts at 50 units and is 900 high. An empty area counts as the whole screen.
  if (a.width > 0 && a.height > 0)
    f.safe = {a.x / f.scale, (h - a.YMax()) / f.scale, a.width / f.scale, a.height / f.scale};
  else
    f.safe = {0, 0, f.width, f.height};
  return f;
}

}  // namespace ui
