#pragma once
#include "platform/host/component.h"

// A marker component without behaviour; the video-ad manager puts one on its object.
class QZScreenShot : public host::Component {
  HOST_COMPONENT(QZScreenShot, host::Component)
};
