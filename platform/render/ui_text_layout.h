#pragma once
#include "platform/ui/text_layout.h"

namespace render {

// The UI's text layout backed by the FreeType rasteriser: real glyph metrics, kerning and line
// breaking at spaces, in the text's local space. Glyph quads carry no atlas (the renderer draws
// text itself, at the pixel size it lands at on the screen).
void FreeTypeTextLayout(const ui::TextLayoutInput& in, ui::TextLayoutOutput& out);

// Makes FreeTypeTextLayout the layout of every ui::Text.
void InstallTextLayout();

}  // namespace render
