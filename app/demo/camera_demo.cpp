/*
 * Builds a scene of two canvases: a camera-space one holds the live picture, turned grey by the
 * effect on the main camera, and an overlay one holds the caption bar. The feed component makes
 * and plays the texture, and the view and fitter made after it are linked back into it. The
 * caption asks for the feed's instance every frame, so it follows a camera that is found late or
 * goes away.
 */
#include "app/demo/camera_demo.h"

#include "app/camera/camera_view.h"
#include "app/camera/n_camera.h"
#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "app/scenes/theme.h"

namespace camera_demo {
namespace {

// Names the camera being shown, and says so while there is none.
class CameraCaption : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(CameraCaption, host::Behaviour)

  host::Ref<ui::Text> text;

  void Update() override {
    NCamera* camera = NCamera::Instance();
    if (!text) return;
    // The instance is null until the feed has started and the texture is null until a camera has
    // been found, so both are tested before the name is read.
    if (!camera || !camera->activeCameraTexture) text->Content("No camera");
    else text->Content(camera->activeCameraTexture->DeviceName());
  }
};

host::SceneObject* Canvas(const char* name, ui::Canvas::RenderMode mode) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
  auto* scaler = o->AddComponent<ui::CanvasScaler>();
  scaler->ReferenceResolution({1080, 2340});
  scaler->MatchWidthOrHeight(0);
  return o;
}

}  // namespace

void Build() {
  host::Host& h = host::Host::Instance();
  host::SceneObject* eye = h.CreateObject("Main Camera");
  eye->AddComponent<render::Camera>()->backgroundColor = {0, 0, 0, 1};
  eye->AddComponent<CamFX_Colors_GrayScale>()->fade = 1;

  host::SceneObject* back = Canvas("Camera Canvas", ui::Canvas::RenderMode::ScreenSpaceCamera);
  // Made before the view: the frame inside the view corrects the rotation this component writes,
  // and in the other order it would work on the previous frame's value.
  auto* feed = h.CreateObject("Camera Feed")->AddComponent<NCamera>();
  const camera_feed::CameraView view = camera_feed::MakeCameraView(back);
  feed->background = view.view;
  feed->fit = view.fitter;

  // The caption in a translucent bar at the top, drawn after the grey effect.
  host::SceneObject* front = Canvas("Caption Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay);
  host::SceneObject* bar = h.CreateObject("Caption Bar");
  bar->SetParent(front);
  auto* barRect = bar->AddComponent<ui::RectTransform>();
  // Anchors at both top corners and a pivot on the bar's own top edge: a width delta of 0 keeps
  // the canvas width, and the 160 of height hangs down from the top.
  barRect->AnchorMin({0, 1});
  barRect->AnchorMax({1, 1});
  barRect->Pivot({0.5f, 1});
  barRect->SizeDelta({0, 160});
  barRect->AnchoredPosition({0, 0});
  bar->AddComponent<ui::Image>()->Color({0.02f, 0.043f, 0.078f, 0.6f});
  host::SceneObject* label = h.CreateObject("Caption");
  label->SetParent(bar);
  auto* labelRect = label->AddComponent<ui::RectTransform>();
  labelRect->AnchorMin({0, 0});
  labelRect->AnchorMax({1, 1});
  // The label stretches with the bar, so the delta counts from the bar's size: -96 leaves 48 units
  // free at each side.
  labelRect->SizeDelta({-96, 0});
  labelRect->AnchoredPosition({0, 0});
  auto* text = label->AddComponent<ui::Text>();
  text->FontName(scenes::theme::kFont);
  text->FontSize(scenes::theme::kBodySize);
  text->Alignment(ui::TextAnchor::MiddleCenter);
  text->Color({0.91f, 0.965f, 1, 1});
  bar->AddComponent<CameraCaption>()->text = text;
}

}  // namespace camera_demo
