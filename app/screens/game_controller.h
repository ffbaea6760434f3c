#pragma once
#include <memory>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"
#include "platform/host/reset_static.h"

// The scan screen's state and operations: live (scan button shown), revealed (picture frozen,
// the X-ray effects on, result controls shown) and capturing (controls hidden for 2 s).
class GameController : public host::Behaviour {
  HOST_COMPONENT(GameController, host::Behaviour)

  // The screen's controller, set when it starts (null once it is gone).
  static GameController* Instance();

  host::Ref<host::SceneObject> buttonScan;
  host::Ref<host::SceneObject> allButton;  // save, share, scan again, shown and hidden as one
  host::Ref<ui::Text> ziraText;
  std::vector<std::shared_ptr<const ui::Texture>> ziraList;  // the items' X-ray pictures (scene content)
  host::Ref<ui::Image> zira;
  host::Ref<ui::ImageView> rawImageCamera;
  int index = 0;
  host::Ref<CamFX_Colors_ElectricGradient> fillter1;
  host::Ref<CamFX_Colors_DarkColor> fillter2;

  void Start() override;
  void OnDestroy() override;

  void ResetFillter();
  void EndZira();
  void ScreenShot();
  void Share();
  void ShowUI();
  void ShowAds();

  // The stored name, upper-cased at start (read, as the screen reads it; the scene shows it).
  const std::string& UpperName() const { return upperName_; }

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
  static host::Ref<GameController>& InstanceRef();
  void ShowResultControls(bool shown);
  std::string upperName_;
};
