#pragma once
#include <memory>

#include "platform/host/math_types.h"
#include "platform/ui/texture.h"

namespace render {

// Anti-aliased shape pictures for the UI's panels, buttons, rings and glows, made at the pixel
// size they are shown at (sizes in pixels). Each is made once per set of arguments and shared.
struct ShapeStyle {
  host::Color32 fill{255, 255, 255, 255};
  host::Color32 border{0, 0, 0, 0};
  float borderWidth = 0;  // inside the shape's edge
  // Which corners are rounded: bit 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  unsigned corners = 0xF;
};

// A rectangle with rounded corners; a radius of half the smaller side gives a pill or circle.
std::shared_ptr<const ui::Texture> RoundedRectTexture(int width, int height, float radius, const ShapeStyle& style);
// A soft halo around a rounded rectangle: full `color` inside, fading to nothing over `spread`
// pixels outside. The picture is the rectangle grown by `spread` on every side.
std::shared_ptr<const ui::Texture> GlowTexture(int width, int height, float radius, float spread,
                                               host::Color32 color);
// `inner` at the centre to `outer` at the farthest corner.
std::shared_ptr<const ui::Texture> RadialGradientTexture(int width, int height, host::Color32 inner,
                                                         host::Color32 outer);
// `top` at the first row to `bottom` at the last.
std::shared_ptr<const ui::Texture> VerticalGradientTexture(int width, int height, host::Color32 top,
                                                           host::Color32 bottom);

}  // namespace render
