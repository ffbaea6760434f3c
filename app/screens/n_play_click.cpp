/*
 * Hooks PlaySound to the button on the same object at start; the method is also listed for calls
 * by name.
 */
#include "app/screens/n_play_click.h"

#include "framework/audio/qz_canary.h"
#include "framework/time/qz_shared.h"
#include "platform/host/log.h"
#include "platform/host/scene_object.h"
#include "platform/ui/button.h"

void NPlayClick::Start() {
  auto* button = sceneObject().GetComponent<ui::Button>();
  if (!button) {
    host::Log("NPlayClick on " + sceneObject().Name() + " has no button");
    // Without a button nothing is hooked, and the log line names the object concerned.
    return;
  }
  button->onClick().AddListener(QZ::VoidDelegate(this, &NPlayClick::PlaySound));
}

void NPlayClick::PlaySound() { QZCanary::PlaySoundGameClips("click", false); }

HOST_METHODS(NPlayClick, HOST_METHOD(NPlayClick, PlaySound))
