#include "framework/core/qz_ui_object.h"

#include "platform/host/scene_object.h"

HOST_METHODS(QZUIObject)

// The original's graphic belongs to the original's scene object; the copy finds its own.
QZUIObject::QZUIObject(const QZUIObject& other) : QZObject(other) {}

void QZUIObject::Awake() {
  TimeSpaceType(QZTime::TimeSpaceType::UI);
  autoProjection_ = true;
  QZObject::Awake();
}

ui::Graphic* QZUIObject::Graphic() {
  if (ui::Graphic* g = graphic.Get()) return g;
  graphic = sceneObject().GetComponent<ui::Graphic>();
  return graphic.Get();
}

void QZUIObject::SetColor() {
  if (ui::Graphic* g = Graphic()) g->Color(color_);
}

void QZUIObject::SetLocalColor() {
  if (ui::Graphic* g = Graphic()) color_ = g->Color();
}
