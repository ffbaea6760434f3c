#pragma once
#include <string>

#include "framework/time/qz_shared.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/ui/button.h"

// A button that bounces when pressed and can count as locked. At start it hooks TweenScale and
// then OnClick to the button control of its own object; both are virtual, so a derived button's
// versions run instead.
class NButton : public host::Behaviour {
  HOST_COMPONENT(NButton, host::Behaviour)

  NButton() = default;

  bool isLock = false;
  bool isTween = true;
  std::string name;  // a label for the scene; nothing reads it
  host::Ref<ui::Button> btn;

  // Bounce lengths and sizes.
  static constexpr float kPressScale = 0.8f;
  static constexpr float kOvershootScale = 1.35f;
  static constexpr float kGrowSeconds = 0.25f;
  static constexpr float kSettleSeconds = 0.15f;

  void Start() override;
  // Shrinks to 0.8 of the current scale at once, grows to 1.35 over 0.25 s (in-out back), then
  // settles to exactly 1 over 0.15 s.
  virtual void TweenScale();
  virtual void OnClick() {}
  void Lock();
  void Unlock();
  // False when not locked; otherwise runs `callBack` (when given) and returns true.
  bool CheckLock(const QZ::VoidDelegate& callBack = {});
};
