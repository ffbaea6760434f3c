/*
 * Turns local position, Euler angles and scale into world matrices, and world positions back into
 * local ones. Nothing is cached: each world query climbs the owner's parent chain and multiplies
 * afresh, so a change anywhere above shows at once and the cost grows with depth. Matrices act on
 * column vectors, so the right-hand factor of a product applies first.
 */
#include "platform/host/transform.h"

#include <cmath>
#include <numbers>

#include "platform/host/scene_object.h"

namespace host {
namespace {

float NormaliseDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod keeps the sign, so -90 becomes 270 by the line above. A tiny negative such as -1e-9
  // rounds to exactly 360 when 360 is added, and this step brings it back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

void Multiply(const float a[3][3], const float b[3][3], float out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

}  // namespace

Vector3 Affine3::ApplyLinear(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vector3 Affine3::Apply(Vector3 v) const { return ApplyLinear(v) + t; }

Affine3 Affine3::operator*(const Affine3& o) const {
  Affine3 r;
  Multiply(m, o.m, r.m);
  // The right-hand translation passes through this linear part before t is added, which makes (A *
  // B).Apply(v) agree with A.Apply(B.Apply(v)).
  r.t = ApplyLinear(o.t) + t;
  return r;
}

Affine3 Affine3::Inverse() const {
  Affine3 r;
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det == 0) return r;  // a zero scale has no inverse; identity keeps callers finite
  const float inv = 1.0f / det;
  r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  // Solving p = M v + t for v gives the translation -(M^-1 t), so r.m must be complete first.
  // Scale 2 with translation 6 inverts to scale 0.5 with translation -3.
  r.t = -r.ApplyLinear(t);
  return r;
}

Affine3 Affine3::TRS(Vector3 p, Vector3 e, Vector3 s) {
  constexpr float kRad = std::numbers::pi_v<float> / 180.0f;
  const float cx = std::cos(e.x * kRad), sx = std::sin(e.x * kRad);
  const float cy = std::cos(e.y * kRad), sy = std::sin(e.y * kRad);
  const float cz = std::cos(e.z * kRad), sz = std::sin(e.z * kRad);
  const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
  const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
  const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
  float yx[3][3], r[3][3];
  Multiply(ry, rx, yx);
  Multiply(yx, rz, r);
  Affine3 a;
  for (int i = 0; i < 3; ++i) {
    // Scaling the columns, not the rows, applies the scale along the object's own axes before it
    // is rotated.
    a.m[i][0] = r[i][0] * s.x;
    a.m[i][1] = r[i][1] * s.y;
    a.m[i][2] = r[i][2] * s.z;
  }
  a.t = p;
  return a;
}

void Transform::LocalEulerAngles(Vector3 d) {
  localEuler_ = {NormaliseDegrees(d.x), NormaliseDegrees(d.y), NormaliseDegrees(d.z)};
}

Transform* Transform::Parent() const {
  SceneObject* p = owner_->Parent();
  return p ? &p->transform() : nullptr;
}

Affine3 Transform::LocalToWorld() const {
  Affine3 local = Affine3::TRS(localPosition_, localEuler_, localScale_);
  const Transform* p = Parent();
  return p ? p->LocalToWorld() * local : local;
}

Vector3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorld().Apply(localPosition_) : localPosition_;
}

void Transform::Position(Vector3 world) {
  const Transform* p = Parent();
  // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  // Under a parent with a zero scale the inverse is the identity, and the world position is stored
  // unchanged as the local one.
  localPosition_ = p ? p->LocalToWorld().Inverse().Apply(world) : world;
}

}  // namespace host
