#include "platform/anim/ease.h"

namespace anim {

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutBack: {
      // The usual overshoot constant, widened for the two-sided curve: about 10 % of the range
      // past each end.
      constexpr float s = 1.70158f * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
  }
  return t;
}

}  // namespace anim
