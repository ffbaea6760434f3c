#pragma once
#include "platform/host/math_types.h"

namespace host {

class SceneObject;

// Affine 3x4 matrix: columns of a 3x3 linear part and a translation.
struct Affine3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 t;
  Vector3 Apply(Vector3 v) const;
  Vector3 ApplyLinear(Vector3 v) const;
  Affine3 operator*(const Affine3& o) const;
  Affine3 Inverse() const;
  static Affine3 TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale);
};

// Position, rotation (Euler degrees, applied z, then x, then y) and scale of a scene object,
// relative to its parent.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& sceneObject() const { return *owner_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void LocalPosition(Vector3 p) { localPosition_ = p; }
  // Reported normalised into [0, 360) per axis.
  Vector3 LocalEulerAngles() const { return localEuler_; }
  void LocalEulerAngles(Vector3 degrees);
  Vector3 LocalScale() const { return localScale_; }
  void LocalScale(Vector3 s) { localScale_ = s; }

  // World position through the parent chain.
  Vector3 Position() const;
  void Position(Vector3 world);
  Affine3 LocalToWorld() const;

  Transform* Parent() const;

 private:
  friend class SceneObject;
  SceneObject* owner_;
  Vector3 localPosition_;
  Vector3 localEuler_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace host
