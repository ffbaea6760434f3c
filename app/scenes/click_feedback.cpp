#include "app/scenes/click_feedback.h"

#include "framework/audio/qz_canary.h"
#include "platform/host/component.h"
#include "platform/ui/button.h"

namespace scenes {
namespace {

// Plays the "click" game clip on every click of the button beside it.
class ClickSound : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(ClickSound, host::Behaviour)

  void Start() override {
    if (auto* button = sceneObject().GetComponent<ui::Button>())
      button->onClick().AddListener(host::Delegate<void()>(this, &ClickSound::Play));
  }
  void Play() { QZCanary::PlaySoundGameClips("click", false); }
};

}  // namespace

void AddClickFeedback(host::SceneObject& control) { control.AddComponent<ClickSound>(); }

}  // namespace scenes
