#pragma once
#include "framework/core/qz_object.h"
#include "platform/host/host_object.h"
#include "platform/ui/graphic.h"

// The wrapper of a user-interface element: runs in the UI time space, projects position writes
// at once, and takes its colour from the element's graphic. Without a graphic it keeps its
// cached colour, silently.
class QZUIObject : public QZObject {
  HOST_COMPONENT(QZUIObject, QZObject)

  QZUIObject() = default;
  QZUIObject(const QZUIObject& other);

  void Awake() override;

  // The stored graphic while it lives, otherwise the one on this scene object (then stored).
  ui::Graphic* Graphic();

  host::Ref<ui::Graphic> graphic;

 protected:
  void SetColor() override;
  void SetLocalColor() override;
};
