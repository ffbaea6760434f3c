/*
 * Turns Space and S into presses of the scan screen's buttons. AddScanKeys names the buttons,
 * enabling the component registers a key listener, and OnKey reports whether a button took the
 * key.
 */
#include "app/scenes/scan_keys.h"

#include <algorithm>

#include "platform/ui/event_system.h"
#include "platform/ui/keyboard_focus.h"

namespace scenes {
namespace {

// Presses `button` when it is one of the screen's controls now (shown, not covered).
bool PressIfShown(host::SceneObject* button) {
  if (!button) return false;
  const auto controls = ui::KeyboardFocus::Controls();
  // False here lets the caller try another button.
  if (std::find(controls.begin(), controls.end(), button) == controls.end()) return false;
  return ui::KeyboardFocus::Press(*button);
}

}  // namespace

// listener_ is left at 0: copying the number would let the copy's OnDisable remove the original's
// listener.
ScanKeys::ScanKeys(const ScanKeys& other)
    : host::Behaviour(other), scanButton(other.scanButton), againButton(other.againButton),
      saveButton(other.saveButton) {}  // a copy listens on its own

void ScanKeys::OnEnable() {
  ui::KeyboardFocus::Current();  // the focus listens first
  // The listener holds a reference it can test instead of a bare `this`, so a key that arrives
  // after the component is gone is ignored.
  const host::Ref<ScanKeys> self(this);
  listener_ = ui::EventSystem::Current().AddKeyListener([self](const ui::KeyPress& key) {
    ScanKeys* keys = self.Get();
    return keys && keys->OnKey(key);
  });
}

void ScanKeys::OnDisable() {
  if (listener_) ui::EventSystem::Current().RemoveKeyListener(listener_);
  // Zero means not listening, so a repeated disable removes nothing.
  listener_ = 0;
}

bool ScanKeys::OnKey(const ui::KeyPress& key) {
  // "Again" is tried only when the scan button did not take the press, so one key never presses
  // both.
  if (key.key == ui::Key::Space) return PressIfShown(scanButton.Get()) || PressIfShown(againButton.Get());
  if (key.key == ui::Letter('s')) return PressIfShown(saveButton.Get());
  return false;
}

void AddScanKeys(host::SceneObject& owner, host::SceneObject* scan, host::SceneObject* again, host::SceneObject* save) {
  auto* keys = owner.AddComponent<ScanKeys>();
  // Setting these after AddComponent is early enough, as they are read only when a key arrives.
  keys->scanButton = scan;
  keys->againButton = again;
  keys->saveButton = save;
}

}  // namespace scenes
