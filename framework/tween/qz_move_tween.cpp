/*
 * Works out where a move ends and writes the current position to the subject each frame.
 * GetEndVector turns a target and its type into an end point, which FinishCopy passes with the
 * origin to SetTarget on a copy. OnProgress runs the base step first, then writes currentVector.
 */
#include "framework/tween/qz_move_tween.h"

host::Vector3 QZMoveTween::GetEndVector(host::Vector3 originalPosition, host::Vector3 modVector,
                                        Type type, QZ::Axis axis) {
  // From (1, 2, 3) with the target (5, 6, 7), To gives (5, 6, 7), By gives (6, 8, 10), and
  // SingleTo on Y gives (1, 6, 3).
  switch (type) {
    case Type::To:
      return modVector;
    case Type::By:
      return originalPosition + modVector;
    case Type::SingleTo:
      switch (axis) {
        case QZ::Axis::X:
          originalPosition.x = modVector.x;
          break;
        case QZ::Axis::Y:
          originalPosition.y = modVector.y;
          break;
        case QZ::Axis::Z:
          originalPosition.z = modVector.z;
          break;
        // An axis that is not a coordinate, such as Scale, leaves the end point at the origin.
        default:
          break;
      }
      return originalPosition;
  }
  return host::Vector3::Zero();
}

host::Vector3 QZMoveTween::GetLocalEndVector(host::Vector3 originalPosition) const {
  return GetEndVector(originalPosition, modVector, type, axis);
}

void QZMoveTween::OnProgress(float projectedValue) {
  QZV3Tween::OnProgress(projectedValue);
  // At most one subject is set (setting one clears the other).
  if (QZObject* q = qzObject.Get()) {
    // Most subjects are plain wrappers: their writes need none of the virtual calls.
    if (QZObject::IsPlain(*q)) {
      q->WritePlainPosition(currentVector);
      return;
    }
    q->x(currentVector.x);
    q->y(currentVector.y);
    q->z(currentVector.z);
    // Projected once, after all three coordinates are set, so this call does not show a
    // half-written position.
    if (!q->AutoProjection()) q->Project();
  } else if (host::SceneObject* o = sceneObject.Get()) {
    o->transform().LocalPosition(currentVector);
  }
}

std::shared_ptr<QZTween> QZMoveTween::FinishCopy(const std::shared_ptr<QZMoveTween>& copy,
                                                 host::Vector3 origin) const {
  // The end point comes from this tween's own axis, which SetCommonVars does not carry over to the
  // copy.
  copy->SetTarget(origin, GetLocalEndVector(origin));
  return copy;
}

std::shared_ptr<QZTween> QZMoveTween::CopyTo(QZObject* subject, std::shared_ptr<QZTween>) {
  auto copy = std::make_shared<QZMoveTween>();
  QZTween::CopyTo(subject, copy);
  // Read back through the copy's weak reference, so no subject means a zero origin.
  const QZObject* live = copy->qzObject.Get();
  return FinishCopy(copy, live ? live->Position() : host::Vector3::Zero());
}

std::shared_ptr<QZTween> QZMoveTween::CopyTo(host::SceneObject* subject, std::shared_ptr<QZTween>) {
  auto copy = std::make_shared<QZMoveTween>();
  QZTween::CopyTo(subject, copy);
  const host::SceneObject* live = copy->sceneObject.Get();
  return FinishCopy(copy, live ? live->transform().LocalPosition() : host::Vector3::Zero());
}
