#include "framework/core/qz_ui_object.h"

#include "platform/host/scene_object.h"

HOST_METHODS(QZUIObject)

// The original's graphic belongs to the original's scene object; the copy finds its own.
QZUIObject::QZUIObject(const QZUIObject& other) : QZObject(other) {}

void QZUIObject::Awake() {
  TimeSpaceType(QZTime::TimeSpaceType::UI);
  _AutoProjection = true;
  QZObject::Awake();
}

ui::Graphic* QZUIObject::Graphic() {
  if (ui::Graphic* g = graphic.Get()) return g;
  graphic = sceneObject().GetComponent<ui::Graphic>();
  return graphic.Get();
}

void QZUIObject::SetColor() {
  if (ui::Graphic* g = Graphic()) g->Color(_Color);
}

void QZUIObject::SetLocalColor() {
  if (ui::Graphic* g = Graphic()) _Color = g->Color();
}
