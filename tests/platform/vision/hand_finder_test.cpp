/*
 * Checks the hand finder against pictures whose answer is known. The built-in camera renders
 * frames along with the pose it drew, and Compare turns a fit and that pose into palm, direction
 * and fingertip errors, which the first test holds to bounds over the whole run. The second test
 * feeds pictures without a hand and expects no fit. Within a test one finder serves all the
 * pictures in turn.
 */
#include "platform/vision/hand_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/camera/builtin_scene.h"

namespace {

vision::RgbaView View(const camera::Frame& f) {
  return {f.Bytes(), f.width, f.height, static_cast<std::size_t>(f.width) * 4};
}

// Differences wrap at a full turn: 350 and 10 differ by 340, which gives 360 - 340 = 20. The
// result stays within 0 to 180.
float AngleApart(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// The palm error is in pixels, the direction error in degrees. Without a fit the errors stay 0, so
// found has to be tested first.
struct Score {
  float palm = 0, direction = 0, tip = 0;  // the worst fingertip, a share of the hand's length
  bool found = false;
};

Score Compare(const vision::HandFit& fit, const camera::HandPose& truth) {
  Score s;
  s.found = fit.found;
  if (!fit.found) return s;
  s.palm = std::hypot(fit.palm.x - truth.palm.x, fit.palm.y - truth.palm.y);
  s.direction = AngleApart(fit.directionDeg, truth.directionDeg);
  for (const vision::FingerFit& g : fit.fingers) {
    // Tips are matched by distance, so finger order plays no part. If the pose has no visible
    // finger, this value stays and puts the tip score far over its bound.
    float nearest = 1e9f;
    for (const camera::HandPose::Finger& t : truth.fingers)
      if (t.visible) nearest = std::min(nearest, std::hypot(g.tip.x - t.tip.x, g.tip.y - t.tip.y));
    s.tip = std::max(s.tip, nearest / truth.length);
  }
  return s;
}

// Frames of the built-in camera across its looks and its sway, scored against the pose it drew.
TEST(HandFinder, FindsTheBuiltInCamerasHandAcrossItsLooksAndSway) {
  vision::HandFinder finder;
  int frames = 0, good = 0;
  std::vector<float> palms, directions, tips;
  for (std::uint32_t seed = 0; seed < 14; ++seed) {
    if (!camera::BuiltinLook::ShowsHand(seed)) continue;
    const camera::BuiltinScene scene(camera::BuiltinLook::FromSeed(seed));
    for (const double t : {0.3, 1.1, 2.0, 2.9, 3.7}) {
      camera::Frame frame;
      scene.Render(t, static_cast<std::uint64_t>(t * 30), frame);
      ASSERT_TRUE(frame.pose.present);
      const Score s = Compare(finder.Find(View(frame)), frame.pose);
      ++frames;
      const bool ok = s.found && s.palm <= 0.03f * static_cast<float>(frame.width) && s.direction <= 8 && s.tip <= 0.06f;
      good += ok;
      if (s.found) palms.push_back(s.palm), directions.push_back(s.direction), tips.push_back(s.tip);
      if (!ok)
        std::printf("seed %u at %.1f s: found %d, palm %.1f px, direction %.1f deg, worst tip %.3f of the length\n", seed, t,
                    s.found, s.palm, s.direction, s.tip);
    }
  }
  // Takes a copy because nth_element reorders it. An even count gives the upper middle value,
  // index 2 of 4.
  auto median = [](std::vector<float> v) {
    if (v.empty()) return 0.0f;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  std::printf("%d of %d frames within bounds; medians: palm %.1f px, direction %.2f deg, worst tip %.3f of the length\n",
              good, frames, median(palms), median(directions), median(tips));
  // The 95 % bound in whole numbers: of 40 frames 38 must be good, since 37 gives 3700 against
  // 3800.
  EXPECT_GE(good * 100, frames * 95);
}

// Pictures with no hand in them give no fit: the wall alone, a flat grey, a skin-coloured
// round blob without fingers (a face's shape), sensor-like noise.
TEST(HandFinder, FindsNothingWhereThereIsNoHand) {
  vision::HandFinder finder;
  for (const std::uint32_t seed : {15u, 31u, 47u}) {
    const camera::BuiltinScene scene(camera::BuiltinLook::FromSeed(seed));
    camera::Frame frame;
    for (const double t : {0.5, 2.5}) {
      scene.Render(t, 7, frame);
      EXPECT_FALSE(frame.pose.present);
      EXPECT_FALSE(finder.Find(View(frame)).found) << "empty wall, seed " << seed << " at " << t;
    }
  }
  constexpr int kW = 640, kH = 360;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kW) * kH * 4);
  auto paint = [&](auto colour) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
        colour(x, y, p);
        p[3] = 255;
      }
    return finder.Find({picture.data(), kW, kH, kW * 4});
  };
  EXPECT_FALSE(paint([](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; }).found) << "flat grey";
  EXPECT_FALSE(paint([](int x, int y, std::uint8_t* p) {
                 // Scaling y by 1.2 makes an ellipse reaching 120 pixels sideways and 100 up and
                 // down.
                 const bool face = std::hypot(x - 320.0, (y - 180.0) * 1.2) < 120;
                 p[0] = face ? 205 : 200, p[1] = face ? 150 : 205, p[2] = face ? 120 : 210;
               }).found)
      << "a round skin-coloured blob";
  unsigned state = 1;
  EXPECT_FALSE(paint([&](int, int, std::uint8_t* p) {
                 // The state carries on from pixel to pixel from a fixed start, so each run sees
                 // the same noise. The top byte is used because the low bits of such a generator
                 // repeat after short cycles.
                 for (int c = 0; c < 3; ++c) state = state * 1103515245u + 12345u, p[c] = static_cast<std::uint8_t>(state >> 24);
               }).found)
      << "noise";
}

}  // namespace
