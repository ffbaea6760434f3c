/*
 * Adds the empty SendEvent to the click of a button on the same object, if present.
 */
#include "app/engagement/n_analytic.h"

#include "platform/host/scene_object.h"
#include "platform/ui/button.h"

HOST_METHODS(NAnalytic, HOST_METHOD(NAnalytic, SendEvent))

void NAnalytic::Start() {
  if (auto* button = sceneObject().GetComponent<ui::Button>())
    button->onClick().AddListener({this, &NAnalytic::SendEvent});
}
