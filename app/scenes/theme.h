#pragma once
#include "platform/host/math_types.h"
#include "platform/ui/kit/style.h"

// The app's look: one palette, one type scale, one set of shape sizes. The screens use it
// directly; the platform's own overlays (ads, share sheet) get it as a style (AppStyle) at
// start-up, so that everything belongs to one app. Sizes are units of the reference canvas.
namespace scenes::theme {

inline constexpr host::Color32 kGround{0x05, 0x0B, 0x14};
inline constexpr host::Color32 kSurface{0x0B, 0x17, 0x26};
inline constexpr host::Color32 kRaised{0x12, 0x23, 0x3A};
inline constexpr host::Color32 kCyan{0x35, 0xE0, 0xFF};
inline constexpr host::Color32 kCyanPressed{0x1F, 0xB8, 0xD6};
inline constexpr host::Color32 kBone{0xE8, 0xF6, 0xFF};
inline constexpr host::Color32 kSecondary{0x8B, 0xA3, 0xBD};
inline constexpr host::Color32 kDisabled{0x4A, 0x5B, 0x6E};
inline constexpr host::Color32 kAmber{0xFF, 0xC2, 0x33};
inline constexpr host::Color32 kAmberGround{0x2A, 0x21, 0x00};
inline constexpr host::Color32 kHairline{0x35, 0xE0, 0xFF, 77};  // cyan at 30 %
inline constexpr host::Color32 kSplashCentre{0x0B, 0x2A, 0x45};

inline constexpr const char* kFont = "DejaVuSans";
inline constexpr const char* kMonoFont = "DejaVuSansMono";

inline constexpr int kTitleSize = 64;    // bold
inline constexpr int kHeadingSize = 48;  // bold
inline constexpr int kBodySize = 38;
inline constexpr int kCaptionSize = 30;
inline constexpr int kButtonLabelSize = 40;  // bold, upper case

inline constexpr float kCardRadius = 32;
inline constexpr float kButtonRadius = 24;
inline constexpr float kGlowSpread = 24;
inline constexpr host::Color32 kGlow{0x35, 0xE0, 0xFF, 51};  // cyan at 20 %

inline constexpr float kMargin = 48;
inline constexpr float kGap = 32;
inline constexpr float kMinTouch = 144;
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 2340;

// The look as the platform's overlays take it.
ui::kit::Style AppStyle();

}  // namespace scenes::theme
