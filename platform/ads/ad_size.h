#pragma once

namespace ads {

// A banner size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;

  // The anchored adaptive banner for the screen's current orientation at `widthDp`: the height
  // follows the width (about 15 %), at least 50 and at most 90 in portrait, and never more than
  // 15 % of the screen's height in landscape (at least 32).
  static AdSize AnchoredAdaptiveBannerForCurrentOrientation(int widthDp);

  friend bool operator==(AdSize, AdSize) = default;
};

// Physical pixels per density-independent pixel: the screen's dots per inch over 160.
float DeviceScale();

enum class AdPosition : int { Top = 0, Bottom = 1 };

}  // namespace ads
