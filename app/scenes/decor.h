#pragma once
#include <memory>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// The scenes' own animation and small glue: presentation only, none of it changes what a
// screen's operations do. Animations run on the host's frame delta (they stop with the time
// scale, as the screens' timers do).
namespace scenes {

// A scene change fades through the ground colour: the new scene fades in over 150 ms, and a
// control that moves on fades the old one out over the 150 ms before its load (presentation
// only: when the load happens is the loader's business). Real time, so a frozen clock does not
// leave the screen covered.
class SceneFade : public host::Behaviour {
  HOST_COMPONENT(SceneFade, host::Behaviour)
  static constexpr float kSeconds = 0.15f;
  host::Ref<ui::Image> cover;
  float fadeOutAt = -1;  // seconds after the start to begin fading out by itself; negative: never
  void Update() override;
  // Begins the fade-out (a click listener of the controls that load a scene).
  void FadeOut();
  // The fade of the active scene, if it has one.
  static SceneFade* Current();

 private:
  float t_ = 0;
  float out_ = -1;  // seconds into the fade-out; negative: not fading out
};

// The splash's indeterminate bar: a segment sliding to and fro along its track.
class LoadingBar : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(LoadingBar, host::Behaviour)
  host::Ref<ui::RectTransform> segment;
  float trackWidth = 240;
  void Update() override;

 private:
  float t_ = 0;
};

// The scan line: sweeps the viewfinder top to bottom every 2 s while the scan button shows.
class ScanSweep : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(ScanSweep, host::Behaviour)
  host::Ref<ui::RectTransform> line;
  host::Ref<host::SceneObject> scanButton;
  float top = 0, travel = 1000;  // reference units, from the top of the line's parent
  void Update() override;

 private:
  float t_ = 0;
};

// The selection grid's chosen card: the cyan border follows the last pressed item.
class ItemChoice : public host::Behaviour {
  HOST_COMPONENT(ItemChoice, host::Behaviour)
  std::vector<host::Ref<host::SceneObject>> borders;  // one per card, in the grid's order
  std::vector<int> indices;                           // the number each card stores
  void Start() override;
  void Choose(int index);
  // Click listeners, one per card.
  void Choose0() { ChooseCard(0); }
  void Choose1() { ChooseCard(1); }
  void Choose2() { ChooseCard(2); }
  void Choose3() { ChooseCard(3); }
  void Choose4() { ChooseCard(4); }
  void Choose5() { ChooseCard(5); }

 private:
  void ChooseCard(std::size_t card);
};

// The scan screen's reveal: after a scan the chosen item's X-ray picture lies over the frozen
// picture and the caption names the item; scan-again takes both away. After a save, a toast
// once the picture is on disk.
class ScanReveal : public host::Behaviour {
  HOST_COMPONENT(ScanReveal, host::Behaviour)
  host::Ref<host::SceneObject> toast;
  host::Ref<ui::Text> title;
  void OnScan();
  void OnAgain();
  void ShowSavedToast();
  void Update() override;

 private:
  float toastLeft_ = 0;  // seconds it stays
};

// Starts the audio manager's music when the app starts, unless the music switch is off.
class BackgroundMusic : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(BackgroundMusic, host::Behaviour)
  void Start() override;
};

// A sound or music switch of the top bar: writes "tSound" / "tMusic" through the audio manager
// and shows its state.
class AudioSwitch : public host::Behaviour {
  HOST_COMPONENT(AudioSwitch, host::Behaviour)
  bool music = false;  // false: the sound switch
  host::Ref<ui::Image> onIcon, offIcon;
  void Start() override;
  void Toggle();

 private:
  void Show();
};

}  // namespace scenes
