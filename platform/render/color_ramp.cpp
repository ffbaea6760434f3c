/*
 * Evaluates a colour gradient by finding the two stops around a position and mixing them linearly;
 * the constructor's sort is what makes the binary search valid.
 */
#include "platform/render/color_ramp.h"

#include <algorithm>

namespace render {

ColorRamp::ColorRamp(std::initializer_list<Stop> stops) : ColorRamp(std::vector<Stop>(stops)) {}

ColorRamp::ColorRamp(std::vector<Stop> stops) : stops_(std::move(stops)) {
  // Stable, so stops sharing a position keep their given order and form a hard colour step.
  std::stable_sort(stops_.begin(), stops_.end(),
                   [](const Stop& a, const Stop& b) { return a.position < b.position; });
}

host::Color ColorRamp::Evaluate(float t) const {
  if (stops_.empty()) return host::Color::Black();
  if (t <= stops_.front().position) return stops_.front().color;
  if (t >= stops_.back().position) return stops_.back().color;
  // The two clamps above guarantee a stop on each side of t. In Electric, t = 0.425 falls between
  // 0.30 and 0.55, so f = 0.5 and green is 0.215.
  auto hi = std::upper_bound(stops_.begin(), stops_.end(), t,
                             [](float v, const Stop& s) { return v < s.position; });
  auto lo = hi - 1;
  const float span = hi->position - lo->position;
  const float f = span > 0 ? (t - lo->position) / span : 1.0f;
  auto mix = [f](float a, float b) { return a + (b - a) * f; };
  return {mix(lo->color.r, hi->color.r), mix(lo->color.g, hi->color.g),
          mix(lo->color.b, hi->color.b), mix(lo->color.a, hi->color.a)};
}

ColorRamp ColorRamp::Electric() {
  return {{0.00f, {0.00f, 0.01f, 0.04f}},
          {0.30f, {0.02f, 0.08f, 0.30f}},
          {0.55f, {0.08f, 0.35f, 0.80f}},
          {0.78f, {0.35f, 0.85f, 1.00f}},
          {1.00f, {0.92f, 1.00f, 1.00f}}};
}

}  // namespace render
