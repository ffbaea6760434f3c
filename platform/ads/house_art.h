#pragma once
#include "platform/host/math_types.h"
#include "platform/ui/texture.h"

// A few anti-aliased drawing steps for the house ads' pictures, in pixel coordinates of the
// texture (origin at the top-left corner, y down). Every step blends over what is there.
namespace ads::art {

void VerticalGradient(ui::Texture& t, host::Color32 top, host::Color32 bottom);
void Disc(ui::Texture& t, float cx, float cy, float r, host::Color32 c);
void Ring(ui::Texture& t, float cx, float cy, float r, float width, host::Color32 c);
// Full colour at the centre, nothing at `r`.
void Glow(ui::Texture& t, float cx, float cy, float r, host::Color32 c);
void RoundRect(ui::Texture& t, float x, float y, float w, float h, float radius, host::Color32 c);
// A thick line with round ends.
void Stroke(ui::Texture& t, float x0, float y0, float x1, float y1, float width, host::Color32 c);
// A four-pointed sparkle.
void Sparkle(ui::Texture& t, float cx, float cy, float r, host::Color32 c);

}  // namespace ads::art
