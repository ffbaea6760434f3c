#pragma once
#include "platform/host/component.h"

// A behaviour placed beside a button whose data a drag copy of the button takes over: the copy's
// components of this kind each run CopyFrom with the original's component at the same position.
// The base copies nothing; data-carrying subclasses override CopyFrom.
class QZButtonData : public host::Behaviour {
  HOST_COMPONENT(QZButtonData, host::Behaviour)

  QZButtonData() = default;
  virtual void CopyFrom(const QZButtonData& model);
};
