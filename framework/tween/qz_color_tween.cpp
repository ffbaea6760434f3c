/*
 * Fades a colour from the one the subject has at calibration to a stored end colour. Calibrate
 * captures the start, OnProgress writes the blend, and CopyTo hands both colours to a new tween.
 */
#include "framework/tween/qz_color_tween.h"

void QZColorTween::Calibrate() {
  QZTween::Calibrate();
  if (QZObject* q = qzObject.Get()) {
    startColor = q->Color();
  } else if (host::SceneObject* o = sceneObject.Get()) {
    ui::Graphic* graphic = o->GetComponent<ui::Graphic>();
    proxyGraphic = graphic;
    if (graphic) startColor = graphic->Color();
  }
}

void QZColorTween::OnProgress(float projectedValue) {
  QZTween::OnProgress(projectedValue);
  // Held to 0..1 so an overshooting value cannot leave the range between the two colours;
  // onProgress has already received the raw value.
  const float p = projectedValue < 0 ? 0.0f : (projectedValue > 1 ? 1.0f : projectedValue);
  const host::Color col{startColor.r + (endColor.r - startColor.r) * p,
                        startColor.g + (endColor.g - startColor.g) * p,
                        startColor.b + (endColor.b - startColor.b) * p,
                        startColor.a + (endColor.a - startColor.a) * p};
  if (QZObject* q = qzObject.Get()) {
    q->Color(col);
    return;
  }
  if (!sceneObject.Get()) return;
  if (ui::Graphic* graphic = proxyGraphic.Get()) graphic->Color(col);
}

std::shared_ptr<QZTween> QZColorTween::CopyTo(QZObject* subject, std::shared_ptr<QZTween>) {
  auto copy = std::make_shared<QZColorTween>();
  QZTween::CopyTo(subject, copy);
  // Assigned after the base copy, whose Calibrate has just overwritten the start with the new
  // subject's own colour.
  copy->startColor = startColor;
  copy->endColor = endColor;
  return copy;
}
