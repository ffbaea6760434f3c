/*
 * Works out easing steps, bounds, angles and distances, and edits single coordinates of a
 * transform. The direction functions all lead to the two-dimensional position form, which passes
 * its raw angle through TreatAngle to bring it into range. The coordinate setters for components
 * forward to those for transforms, and these share two local helpers that differ only in replacing
 * or adding. Nothing is kept between calls; easing progress lives in the caller's variable.
 */
#include "framework/core/qz_math.h"

#include <cmath>
#include <limits>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/host/transform.h"

// The cutoff is tested before the scaling, so a result can itself lie below it. With the defaults,
// 0.12 becomes 0.096, and only the next call returns 0.
float QZMath::ConvergeToZero(float& originalValue, float convergeFactor, float cutoffLimit) {
  const float v = originalValue;
  originalValue = (v == 0 || std::fabs(v) < cutoffLimit) ? 0.0f : v * convergeFactor;
  return originalValue;
}

float QZMath::ConvergeToTarget(float& originalValue, float targetValue, float convergeFactor,
                               float cutoffLimit) {
  const float v = originalValue;
  // Equal infinities must be caught here, because their difference would be NaN.
  if (v == targetValue) {
    originalValue = targetValue;
  } else {
    const float diff = targetValue - v;
    // The gap is measured before the step. With the defaults, going from 0 to 10 gives 3, then
    // 5.1, and the value lands exactly on 10 once less than 0.1 remains.
    originalValue = std::fabs(diff) < cutoffLimit ? targetValue : v + diff * convergeFactor;
  }
  return originalValue;
}

// A NaN fails both comparisons and is returned unchanged.
float QZMath::Cap(float& targetValue, float min, float max) {
  if (targetValue < min) targetValue = min;
  if (targetValue > max) targetValue = max;
  return targetValue;
}

int QZMath::Cap(int& targetValue, int min, int max) {
  if (targetValue < min) targetValue = min;
  if (targetValue > max) targetValue = max;
  return targetValue;
}

float QZMath::DifferenceFactor(float value, float anchor) {
  // A difference relative to nothing has no size; 0 keeps callers finite.
  if (anchor == 0) return 0;
  // For a value of 75 and an anchor of 100 this is 0.25; a value of 125 gives -0.25.
  return (anchor - value) / anchor;
}

float QZMath::DirectionFromVector(float x, float y) {
  return DirectionFromPosition(host::Vector2{}, {x, y});
}

float QZMath::DirectionFromVector(host::Vector2 vector) {
  return DirectionFromVector(vector.x, vector.y);
}

// For a target straight up, atan2(-1, 0) is -pi/2 and the quarter turn brings it to 0; for one
// straight right, 0 becomes pi/2. Coinciding points also give pi/2, since atan2(0, 0) is 0.
float QZMath::DirectionFromPosition(host::Vector2 origin, host::Vector2 target) {
  // Screen y grows upwards; negating dy and adding a quarter turn makes 0 up and turns clockwise.
  return TreatAngle(std::atan2(origin.y - target.y, target.x - origin.x) + kHalfPi);
}

float QZMath::DirectionFromPosition(host::Vector3 origin, host::Vector3 target) {
  return DirectionFromPosition(host::Vector2(origin), host::Vector2(target));
}

// The loops handle angles within 64 turns, and fmod first shortens larger ones. Because fmod keeps
// the sign, a negative angle still needs the adding loop: -pi/2 ends as 3pi/2.
float QZMath::TreatAngle(float angle) {
  if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
  // Far from the circle, stepping by 2pi would not change the float at all (or take for ever).
  if (std::fabs(angle) > 64 * kTwoPi) angle = std::fmod(angle, kTwoPi);
  while (angle >= kTwoPi) angle -= kTwoPi;
  while (angle < 0) angle += kTwoPi;
  // A tiny negative angle plus 2pi rounds to 2pi itself, which is the same direction as 0.
  if (angle >= kTwoPi) angle = 0;
  return angle;
}

// The result is squared, so compare it with a squared limit: points 3 apart in x and 4 in y give
// 25, not 5.
float QZMath::DistanceSquared2d(host::Vector2 p1, host::Vector2 p2) {
  const float dx = p2.x - p1.x;
  const float dy = p2.y - p1.y;
  return dx * dx + dy * dy;
}

float QZMath::DistanceSquared2d(const host::SceneObject& p1, const host::SceneObject& p2) {
  return DistanceSquared2d(host::Vector2(p1.transform().Position()),
                           host::Vector2(p2.transform().Position()));
}

// Local positions are relative to each object's parent, so the result is a true distance only when
// both share the same parent space.
float QZMath::LocalDistance(const host::SceneObject& p1, const host::SceneObject& p2) {
  return std::sqrt(DistanceSquared2d(host::Vector2(p1.transform().LocalPosition()),
                                     host::Vector2(p2.transform().LocalPosition())));
}

host::Vector2 QZMath::GetClosestPointToSegment2D(host::Vector2 segmentStart,
                                                 host::Vector2 segmentEnd,
                                                 host::Vector2 targetPoint) {
  const host::Vector2 d = segmentEnd - segmentStart;
  const float lengthSquared = d.x * d.x + d.y * d.y;
  // A point-sized segment: every point of it is the start (and 0/0 would give NaN).
  if (lengthSquared == 0) return segmentStart;
  const host::Vector2 toTarget = targetPoint - segmentStart;
  // Projects the target onto the segment's line as a fraction of its length. From (0,0) to (10,0),
  // the target (4,3) gives 40 / 100 = 0.4, hence the point (4,0).
  float t = (toTarget.x * d.x + toTarget.y * d.y) / lengthSquared;
  // Outside 0 to 1 the projection falls beyond an end, so the nearer end is taken: a target at x =
  // 15 gives 1.5, cut to 1.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return segmentStart + d * t;
}

namespace {

// The member pointer selects the axis. The position is edited as a copy, so it has to be written
// back to take effect.
void Replace(host::Transform& transform, float host::Vector3::*axis, float val) {
  host::Vector3 p = transform.LocalPosition();
  p.*axis = val;
  transform.LocalPosition(p);
}

void Add(host::Transform& transform, float host::Vector3::*axis, float val) {
  host::Vector3 p = transform.LocalPosition();
  p.*axis += val;
  transform.LocalPosition(p);
}

}  // namespace

void QZMath::SetX(host::Transform& t, float val) { Replace(t, &host::Vector3::x, val); }
void QZMath::SetY(host::Transform& t, float val) { Replace(t, &host::Vector3::y, val); }
void QZMath::SetZ(host::Transform& t, float val) { Replace(t, &host::Vector3::z, val); }
void QZMath::AddX(host::Transform& t, float val) { Add(t, &host::Vector3::x, val); }
void QZMath::AddY(host::Transform& t, float val) { Add(t, &host::Vector3::y, val); }
void QZMath::AddZ(host::Transform& t, float val) { Add(t, &host::Vector3::z, val); }

void QZMath::SetX(host::Component& c, float val) { SetX(c.transform(), val); }
void QZMath::SetY(host::Component& c, float val) { SetY(c.transform(), val); }
void QZMath::SetZ(host::Component& c, float val) { SetZ(c.transform(), val); }
void QZMath::AddX(host::Component& c, float val) { AddX(c.transform(), val); }
void QZMath::AddY(host::Component& c, float val) { AddY(c.transform(), val); }
void QZMath::AddZ(host::Component& c, float val) { AddZ(c.transform(), val); }
