#pragma once
#include <memory>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/ui/image_view.h"
#include "platform/ui/texture.h"
#include "platform/vision/hand_finder.h"
#include "tools/xray_art/hand_bones.h"
#include "tools/xray_art/xray_art.h"

namespace scenes {

// The Hand item's bones for a found hand: the fingers found take their places by their angles
// about the palm (the thumb by standing apart), the others stay where a hand has them.
xray_art::HandBones BonesFromFit(const vision::HandFit& fit);

// Draws the chosen item's X-ray over a found hand into `overlay`, a picture laid over the
// camera picture `scale` times its size: the Hand item's bones along the hand; any other item's
// picture `itemPicture` centred on the hand, as large as it, upright once the camera picture is
// turned by `rotationDeg` clockwise.
void DrawFittedXray(int itemIndex, const vision::HandFit& fit, float scale, int rotationDeg,
                    const ui::Texture* itemPicture, xray_art::Picture& overlay);

// At a scan, lays the chosen item's X-ray on the hand in the frozen picture (a picture over the
// camera view, turned and sized with it) in place of the centred picture; where no hand is
// found the centred picture stays. Scan-again takes it away. Runs on the main thread after the
// reveal's own listener, in the same frame.
class XrayFit : public host::Behaviour {
  HOST_COMPONENT(XrayFit, host::Behaviour)
  host::Ref<ui::ImageView> overlay;  // a child of the camera view, filling it
  void OnScan();
  void OnAgain();

 private:
  vision::HandFinder finder_;
  xray_art::Picture picture_;
  std::shared_ptr<ui::Texture> texture_;
};

// Adds the fit to the scan screen's controller object, its overlay under the camera view, and
// binds it after the scan and scan-again buttons' listeners.
void AttachXrayFit(host::SceneObject& controllerObject, host::SceneObject* scanButton, host::SceneObject* againButton);

}  // namespace scenes
