#pragma once
#include <memory>
#include <string_view>

#include "platform/host/math_types.h"
#include "platform/ui/texture.h"

namespace render {

// The symbolic icons of the desktop's icon theme (monochrome PNGs), tinted to one colour.
// `name` is an icon name such as "document-save-symbolic"; `size` one of the theme's sizes
// (16, 24, 32, 48, 64, 96). Looked up under $XDG_DATA_DIRS (else /usr/local/share and
// /usr/share), icons/Adwaita/<size>x<size>/<context>/<name>.symbolic.png. Decoded once per name,
// size and tint; a missing icon gives nullptr and one log line.
std::shared_ptr<const ui::Texture> SymbolicIcon(std::string_view name, host::Color32 tint, int size = 96);

}  // namespace render
