#pragma once
#include "platform/host/component.h"

// The packaged template "Waiting": a full-screen scrim (the ground colour at 60 %, catching
// pointer hits so nothing under it reacts) with a spinner in the middle turning once a second.
// Its root is a stretched rectangle with a canvas scaler and no canvas: NWaiting adds the canvas.
void RegisterWaitingTemplate();

// Turns its object about the screen axis, clockwise, once every `secondsPerTurn` of unscaled
// time (a waiting spinner keeps turning while the app's time stands still).
class WaitingSpinner : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(WaitingSpinner, host::Behaviour)

  WaitingSpinner() = default;

  float secondsPerTurn = 1;

  void Update() override;
};
