/*
 * Copies the theme's constants into the style that the platform's overlays take, so a new constant
 * reaches them through a line added here.
 */
#include "app/scenes/theme.h"

namespace scenes::theme {

// kSplashCentre and kCanvasWidth are not passed on; the scenes read them directly.
ui::kit::Style AppStyle() {
  ui::kit::Style s;
  s.ground = kGround;
  s.surface = kSurface;
  s.raised = kRaised;
  s.primary = kCyan;
  s.primaryPressed = kCyanPressed;
  s.text = kBone;
  s.secondary = kSecondary;
  s.disabled = kDisabled;
  s.badge = kAmber;
  s.badgeGround = kAmberGround;
  s.hairline = kHairline;
  s.glow = kGlow;
  s.font = kFont;
  s.monoFont = kMonoFont;
  s.titleSize = kTitleSize;
  s.headingSize = kHeadingSize;
  s.bodySize = kBodySize;
  s.captionSize = kCaptionSize;
  s.buttonLabelSize = kButtonLabelSize;
  s.cardRadius = kCardRadius;
  s.buttonRadius = kButtonRadius;
  s.glowSpread = kGlowSpread;
  s.margin = kMargin;
  s.gap = kGap;
  s.minTouch = kMinTouch;
  return s;
}

}  // namespace scenes::theme
