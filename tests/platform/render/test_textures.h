#pragma once
#include <memory>

#include "platform/host/math_types.h"
#include "platform/ui/texture.h"

// Colours and the small texture the golden-pixel tests draw with.
namespace render_test {

inline constexpr host::Color32 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255}, kBlack{0, 0, 0};

// 2x2 texture, top row red | green, bottom row blue | white, point-filtered.
inline std::shared_ptr<ui::Texture> Quadrants() {
  auto t = std::make_shared<ui::Texture>(2, 2);
  t->SetPixel(0, 0, kRed);
  t->SetPixel(1, 0, kGreen);
  t->SetPixel(0, 1, kBlue);
  t->SetPixel(1, 1, kWhite);
  t->Filter(ui::Texture::FilterMode::Point);
  t->MarkChanged();
  return t;
}

}  // namespace render_test
