/*
 * Stores a tween's two end points and the offset between them.
 */
#include "framework/tween/qz_v3_tween.h"

void QZV3Tween::SetTarget(host::Vector3 startPosition, host::Vector3 endPosition) {
  startVector = startPosition;
  endVector = endPosition;
  modVector = endPosition - startPosition;
}
