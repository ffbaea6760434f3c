#pragma once
#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/ui/key_press.h"

namespace scenes {

// The scan screen's keys: Space presses the scan button (or, once the picture is revealed,
// "again"), S presses save. The buttons are pressed as a tap would press them, so their
// sounds, locks and timers are the same as for a click; a key whose button is hidden or covered
// does nothing. Listens while enabled, after the keyboard focus (Space on a focused control
// presses that control instead).
class ScanKeys : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(ScanKeys, host::Behaviour)

  ScanKeys() = default;
  ScanKeys(const ScanKeys& other);
  ScanKeys& operator=(const ScanKeys&) = delete;

  void OnEnable() override;
  void OnDisable() override;
  bool OnKey(const ui::KeyPress& key);

  host::Ref<host::SceneObject> scanButton, againButton, saveButton;

 private:
  int listener_ = 0;
};

// Adds the keys to the scan screen's controller object.
void AddScanKeys(host::SceneObject& owner, host::SceneObject* scan, host::SceneObject* again, host::SceneObject* save);

}  // namespace scenes
