/*
 * Works out banner sizes in density-independent pixels, and the scale to physical pixels, from the
 * host's current screen.
 */
#include "platform/ads/ad_size.h"

#include <algorithm>
#include <cmath>

#include "platform/host/host.h"

namespace ads {

float DeviceScale() {
  const float dpi = host::Host::Instance().Screen().dpi;
  return dpi > 0 ? dpi / 160.0f : 1.0f;
}

AdSize AdSize::AnchoredAdaptiveBannerForCurrentOrientation(int widthDp) {
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  const int width = std::max(widthDp, 0);
  int height = static_cast<int>(std::lround(static_cast<float>(width) * 0.15f));
  if (screen.height >= screen.width) {
    height = std::clamp(height, 50, 90);
  } else {
    // A landscape screen 1080 pixels high at 320 dpi is 540 units high, which caps the banner at
    // 81.
    const int cap = static_cast<int>(static_cast<float>(screen.height) / DeviceScale() * 0.15f);
    height = std::clamp(std::min(height, cap), 32, 90);
  }
  return {width, height};
}

}  // namespace ads
