#include "app/scenes/xray_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Bones = xray_art::HandBones;

float Apart(Bones::Point a, Bones::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A fit made from a natural hand, with only the fingers `kept` (slots) found, in the finder's
// order (from the left of the hand's direction to its right).
vision::HandFit FitOf(const Bones& hand, const std::vector<int>& kept) {
  vision::HandFit fit;
  fit.found = true;
  fit.palm = {hand.palm.x, hand.palm.y};
  fit.palmRadius = hand.palmRadius;
  fit.directionDeg = hand.directionDeg;
  std::vector<int> slots = kept;
  // The thumb stands on its side: leftmost or rightmost; the others run towards it.
  std::sort(slots.begin(), slots.end(), [&](int a, int b) { return hand.thumbOnRight ? a > b : a < b; });
  for (int s : slots) {
    const Bones::Finger& f = hand.fingers[static_cast<std::size_t>(s)];
    if (s == 0) fit.thumb = static_cast<int>(fit.fingers.size());
    fit.fingers.push_back({{f.base.x, f.base.y}, {f.tip.x, f.tip.y}});
  }
  return fit;
}

// Found fingers take their own slots, whichever are missing and whichever side the thumb is on;
// the missing ones are drawn where the hand has them.
TEST(XrayFit, FoundFingersTakeTheirSlotsAndMissingOnesTheirNaturalPlaces) {
  struct Case {
    const char* what;
    bool thumbOnRight;
    float directionDeg;
    std::vector<int> found;
  };
  const Case cases[] = {{"all five", true, 0, {0, 1, 2, 3, 4}},
                        {"no thumb", true, -90, {1, 2, 3, 4}},
                        {"no index finger", true, 25, {0, 2, 3, 4}},
                        {"the middle two only", true, 160, {2, 3}},
                        {"a left hand, no little finger", false, -30, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bones hand = Bones::Natural({400, 300}, 60, c.directionDeg, c.thumbOnRight);
    // Each finger found a little off its natural place, so a swap would show.
    for (std::size_t i = 0; i < 5; ++i) hand.fingers[i].tip.x += static_cast<float>(i);
    const vision::HandFit fit = FitOf(hand, c.found);
    const Bones bones = scenes::BonesFromFit(fit);
    EXPECT_EQ(bones.thumbOnRight, c.thumbOnRight);
    for (int slot = 0; slot < 5; ++slot) {
      const bool found = std::find(c.found.begin(), c.found.end(), slot) != c.found.end();
      const float off = Apart(bones.fingers[static_cast<std::size_t>(slot)].tip, hand.fingers[static_cast<std::size_t>(slot)].tip);
      if (found) EXPECT_LT(off, 1e-3f) << "slot " << slot;
      else EXPECT_LT(off, 0.1f * hand.palmRadius) << "slot " << slot << " missing";
    }
  }
}

// Another item's picture is centred on the hand, as large as it, and upright on the screen: the
// camera picture is shown turned a quarter clockwise, so the item's top lies towards the
// picture's left edge.
TEST(XrayFit, OtherItemsAreCentredOnTheHandAndUprightOnTheScreen) {
  ui::Texture item(64, 64);
  for (int y = 0; y < 64; ++y)  // the top half opaque, the bottom faint
    for (int x = 0; x < 64; ++x) item.SetPixel(x, y, y < 32 ? host::Color32{40, 40, 40, 255} : host::Color32{200, 200, 200, 60});
  const Bones hand = Bones::Natural({300, 200}, 40, -90, true);
  const vision::HandFit fit = FitOf(hand, {0, 1, 2, 3, 4});
  for (const int rotation : {0, 90}) {
    SCOPED_TRACE(rotation);
    xray_art::Picture overlay{640, 360, std::vector<std::uint8_t>(640 * 360 * 4)};
    scenes::DrawFittedXray(2, fit, 1.0f, rotation, &item, overlay);
    double sx = 0, sy = 0, n = 0;
    int x0 = 640, x1 = 0, y0 = 360, y1 = 0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x)
        if (const std::uint8_t a = overlay.rgba[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4 + 3]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          if (a == 255) sx += x, sy += y, ++n;
        }
    ASSERT_GT(n, 0);
    const float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;  // the picture's square
    float hx0 = hand.palm.x - hand.palmRadius, hx1 = hand.palm.x + hand.palmRadius;
    float hy0 = hand.palm.y - hand.palmRadius, hy1 = hand.palm.y + hand.palmRadius;
    for (const Bones::Finger& f : hand.fingers)
      hx0 = std::min(hx0, f.tip.x), hx1 = std::max(hx1, f.tip.x), hy0 = std::min(hy0, f.tip.y), hy1 = std::max(hy1, f.tip.y);
    EXPECT_NEAR(cx, (hx0 + hx1) / 2, 3);
    EXPECT_NEAR(cy, (hy0 + hy1) / 2, 3);
    EXPECT_NEAR(static_cast<float>(y1 - y0), std::max(hx1 - hx0, hy1 - hy0) * 1.1f, 4) << "as large as the hand";
    // Where the opaque top half went.
    if (rotation == 0) EXPECT_LT(sy / n, cy - 5);
    else EXPECT_LT(sx / n, cx - 5);
  }
}

// A fit with nothing found draws nothing.
TEST(XrayFit, NothingFoundDrawsNothing) {
  xray_art::Picture overlay{64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 7)};
  scenes::DrawFittedXray(0, vision::HandFit{}, 0.5f, 90, nullptr, overlay);
  EXPECT_TRUE(std::all_of(overlay.rgba.begin(), overlay.rgba.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
