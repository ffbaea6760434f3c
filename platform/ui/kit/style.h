#pragma once
#include "platform/host/math_types.h"

namespace ui::kit {

// The look the platform's own overlays (ads, share sheet) draw in: the app hands its palette and
// type in at start-up, so everything on screen belongs to one app. Sizes are canvas units.
struct Style {
  host::Color32 ground{0x10, 0x10, 0x10};
  host::Color32 surface{0x20, 0x20, 0x20};
  host::Color32 raised{0x30, 0x30, 0x30};
  host::Color32 primary{0x40, 0x80, 0xFF};
  host::Color32 primaryPressed{0x30, 0x60, 0xC0};
  host::Color32 text{0xFF, 0xFF, 0xFF};
  host::Color32 secondary{0xB0, 0xB0, 0xB0};
  host::Color32 disabled{0x60, 0x60, 0x60};
  host::Color32 badge{0xFF, 0xC0, 0x30};
  host::Color32 badgeGround{0x30, 0x20, 0x00};
  host::Color32 hairline{0x40, 0x80, 0xFF, 77};
  host::Color32 glow{0x40, 0x80, 0xFF, 51};

  const char* font = "DejaVuSans";
  const char* monoFont = "DejaVuSansMono";
  int titleSize = 64;
  int headingSize = 48;
  int bodySize = 38;
  int captionSize = 30;
  int buttonLabelSize = 40;

  float cardRadius = 32;
  float buttonRadius = 24;
  float glowSpread = 24;
  float margin = 48;
  float gap = 32;
  float minTouch = 144;
};

const Style& CurrentStyle();
void SetStyle(const Style& style);

}  // namespace ui::kit
