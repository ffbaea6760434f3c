#pragma once
#include "platform/host/component.h"
#include "platform/host/host_object.h"

class NButton;
class NPopup;
class NTimer;
class NWaiting;
class NWord;
namespace ui {
class Button;
class Text;
}  // namespace ui

// The small UI behaviours on one screen: a bouncing button pressed every 1.2 s, a locked button,
// a pop-up shown and hidden, the waiting overlay, a gradient panel and a countdown kept in the
// preference store (it carries on when the program runs again). Needs the "Waiting" template.
void BuildWidgetsDemo();

// Drives the demo's timeline: presses, pop-up, overlay.
class WidgetsDemo : public host::Behaviour {
  HOST_COMPONENT(WidgetsDemo, host::Behaviour)

  WidgetsDemo() = default;

  host::Ref<ui::Button> bounce;
  host::Ref<NButton> locked;
  host::Ref<ui::Text> lockedNote;
  host::Ref<NPopup> popup;
  host::Ref<ui::Text> popupText;
  host::Ref<NWord> words;
  host::Ref<NWaiting> waiting;
  host::Ref<NTimer> countdown;

  void Start() override;
  void Update() override;
  void Press();
  void TryLocked();
  void ShowPopup();
  void HidePopup();
  void ShowWaiting();
  void HideWaiting();
  void CountdownDone();

 private:
  float elapsed_ = 0;
};
