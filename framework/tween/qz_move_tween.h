#pragma once
#include <memory>

#include "framework/tween/qz_v3_tween.h"

// Moves its subject's local position: a wrapper through its x, y, z (projected when the wrapper
// does not project by itself), a scene object through its transform.
class QZMoveTween : public QZV3Tween {
 public:
  // The end point of a move from `originalPosition` by the target `modVector` read as `type`.
  static host::Vector3 GetEndVector(host::Vector3 originalPosition, host::Vector3 modVector,
                                    Type type, QZ::Axis axis);

  void OnProgress(float projectedValue) override;
  // A new move tween (whatever `tween` is) from the new subject's current position, reading
  // this tween's displacement as its target.
  std::shared_ptr<QZTween> CopyTo(QZObject* qzObject, std::shared_ptr<QZTween> tween) override;
  std::shared_ptr<QZTween> CopyTo(host::SceneObject* sceneObject,
                                  std::shared_ptr<QZTween> tween) override;

 private:
  host::Vector3 GetLocalEndVector(host::Vector3 originalPosition) const;
  std::shared_ptr<QZTween> FinishCopy(const std::shared_ptr<QZMoveTween>& copy,
                                      host::Vector3 origin) const;
};
