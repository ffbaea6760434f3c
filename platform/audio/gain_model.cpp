/*
 * Computes gain factors from pan, distance and blend with stateless functions. Inputs out of range
 * are clamped or put in order rather than refused.
 */
#include "platform/audio/gain_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

StereoGains PanGains(float pan, int clipChannels) {
  const float p = std::clamp(pan, -1.0f, 1.0f);
  const float t = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  const float l = std::cos(t), r = std::sin(t);
  if (clipChannels >= 2) {
    const float s = std::numbers::sqrt2_v<float>;
    // At pan 0.5 the left gain is 0.541, and the right, 1.307 by the curve, is capped at 1.
    return {std::min(1.0f, s * l), std::min(1.0f, s * r)};
  }
  return {l, r};
}

float DistanceAttenuation(float distance, float minDistance, float maxDistance,
                          AudioRolloffMode mode) {
  const float lo = std::max(0.0f, minDistance);
  const float hi = std::max(lo, maxDistance);
  const float d = std::max(0.0f, distance);
  if (d <= lo) return 1.0f;
  if (mode == AudioRolloffMode::Linear) {
    if (d >= hi || hi <= lo) return 0.0f;
    // With bounds 1 and 5, distance 2 gives 1 - 1/4 = 0.75.
    return 1.0f - (d - lo) / (hi - lo);
  }
  // A near field of at least 1 mm keeps the curve finite for a minimum distance of 0.
  const float nearField = std::max(lo, 1e-3f);
  if (d <= nearField) return 1.0f;
  // With bounds 2 and 10, distance 4 gives 0.5, and 50 is held at 0.2.
  return nearField / std::max(nearField, std::min(d, hi));
}

float SpatialGain(float spatialBlend, float attenuation) {
  const float b = std::clamp(spatialBlend, 0.0f, 1.0f);
  // Blend 0.5 with attenuation 0.2 gives 0.6.
  return (1.0f - b) + b * attenuation;
}

}  // namespace audio
