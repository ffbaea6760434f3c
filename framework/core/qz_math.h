#pragma once
#include "platform/host/math_types.h"

namespace host {
class Component;
class SceneObject;
class Transform;
}  // namespace host

// Small numeric helpers of the framework. Direction angles are radians measured clockwise from
// straight up (+y): 0 up, pi/2 right, pi down, 3pi/2 left, always in [0, 2pi).
// An in-out argument is overwritten with the result, which is also returned.
class QZMath {
 public:
  QZMath() = default;

  static constexpr float kHalfPi = 1.5707964f;
  static constexpr float kTwoPi = 6.2831855f;

  // Shrinks by the factor each call and snaps to 0 once below the cutoff.
  static float ConvergeToZero(float& originalValue, float convergeFactor = 0.8f,
                              float cutoffLimit = 0.1f);
  // Closes the given fraction of the gap each call and snaps to the target once the gap is
  // below the cutoff.
  static float ConvergeToTarget(float& originalValue, float targetValue,
                                float convergeFactor = 0.3f, float cutoffLimit = 0.1f);
  // The lower bound is applied first, so with min above max the result is max.
  static float Cap(float& targetValue, float min = 0, float max = 1);
  static int Cap(int& targetValue, int min = 0, int max = 100);
  // (anchor - value) / anchor; 0 when the anchor is 0.
  static float DifferenceFactor(float value, float anchor);

  static float DirectionFromVector(float x, float y);
  static float DirectionFromVector(host::Vector2 vector);
  static float DirectionFromPosition(host::Vector2 origin, host::Vector2 target);
  // z is ignored.
  static float DirectionFromPosition(host::Vector3 origin, host::Vector3 target);
  // Into [0, 2pi); NaN for a non-finite angle, which has no direction.
  static float TreatAngle(float angle);

  static float DistanceSquared2d(host::Vector2 p1, host::Vector2 p2);
  // On the objects' world positions, x and y.
  static float DistanceSquared2d(const host::SceneObject& p1, const host::SceneObject& p2);
  // Plain distance between the objects' local positions, x and y.
  static float LocalDistance(const host::SceneObject& p1, const host::SceneObject& p2);
  // The start for a segment of zero length.
  static host::Vector2 GetClosestPointToSegment2D(host::Vector2 segmentStart,
                                                  host::Vector2 segmentEnd,
                                                  host::Vector2 targetPoint);

  // One coordinate of a transform's local position; the other two are kept.
  static void SetX(host::Transform& transform, float val);
  static void SetY(host::Transform& transform, float val);
  static void SetZ(host::Transform& transform, float val);
  static void AddX(host::Transform& transform, float val);
  static void AddY(host::Transform& transform, float val);
  static void AddZ(host::Transform& transform, float val);
  // The same on a component's own transform.
  static void SetX(host::Component& component, float val);
  static void SetY(host::Component& component, float val);
  static void SetZ(host::Component& component, float val);
  static void AddX(host::Component& component, float val);
  static void AddY(host::Component& component, float val);
  static void AddZ(host::Component& component, float val);
};
