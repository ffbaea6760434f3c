/*
 * Composes the scene in two layers. The camera canvas holds the photo and passes through the
 * effects on the camera object, while the overlay canvas holds the title, tag and button. The
 * layers meet in ScanToggle, which sits on the button but holds references to the camera's two
 * colour effects, so a click changes the picture and leaves the overlay's colours alone. Both
 * effects are off at the start, in step with the button's first text.
 */
#include "app/demo/test_scene.h"

#include <memory>

#include "platform/host/delegate.h"
#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/grayscale_effect.h"
#include "app/demo/sample_picture.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace demo::test_scene {
namespace {

using render::Camera;

// Switches the camera's two colour effects together, and names the button after what it does.
class ScanToggle : public host::Behaviour {
  HOST_COMPONENT(ScanToggle, host::Behaviour)

  host::Ref<CamFX_Colors_ElectricGradient> gradient;
  host::Ref<CamFX_Colors_DarkColor> dark;
  host::Ref<ui::Text> label;

  // The gradient's present state decides for both effects, so they end up alike even if they had
  // drifted apart. With no gradient, `on` is false: the dark effect is turned off and the label
  // reads SCAN.
  void Toggle() {
    const bool on = gradient && !gradient->Enabled();
    if (gradient) gradient->Enabled(on);
    if (dark) dark->Enabled(on);
    if (label) label->Content(on ? "SCAN AGAIN" : "SCAN");
  }
};

host::SceneObject* MakeCanvas(const char* name, ui::Canvas::RenderMode mode) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
  auto* scaler = o->AddComponent<ui::CanvasScaler>();
  scaler->ReferenceResolution({1080, 1920});
  // With a match of 0 the layout scales by width alone, so elements placed across 1080 units fit
  // any screen, while the distance between top and bottom varies.
  scaler->MatchWidthOrHeight(0);
  return o;
}

// An element anchored at (ax, ay) of its parent, centred on `offset` from there.
template <class G>
G* Element(const char* name, host::SceneObject* parent, host::Vector2 anchor, host::Vector2 offset,
           host::Vector2 size) {
  // Both anchors are the same point, so SizeDelta is the element's whole size and not a difference
  // from the parent's.
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->AnchorMin(anchor);
  rt->AnchorMax(anchor);
  rt->SizeDelta(size);
  rt->AnchoredPosition(offset);
  return o->AddComponent<G>();
}

ui::Text* Label(const char* name, host::SceneObject* parent, const char* content, int size, host::Color colour) {
  // Element places it at a point with no size; the lines below then stretch it over the parent, so
  // the text is centred in whatever holds it.
  auto* text = Element<ui::Text>(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& rt = text->rectTransform();
  rt.AnchorMin({0, 0});
  rt.AnchorMax({1, 1});
  rt.SizeDelta({0, 0});
  rt.AnchoredPosition({0, 0});
  text->Content(content);
  text->FontSize(size);
  text->FontName("DejaVuSans");
  text->Alignment(ui::TextAnchor::MiddleCenter);
  text->Color(colour);
  return text;
}

}  // namespace

Objects Build() {
  host::Host& h = host::Host::Instance();
  Objects out;
  out.camera = h.CreateObject("Main Camera");
  out.camera->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
  out.camera->AddComponent<CamFX_Colors_GrayScale>()->fade = 1;
  auto* gradient = out.camera->AddComponent<CamFX_Colors_ElectricGradient>();
  auto* dark = out.camera->AddComponent<CamFX_Colors_DarkColor>();
  // Both must start disabled to agree with the label SCAN; the first click then turns them on and
  // changes the text to SCAN AGAIN.
  gradient->Enabled(false);
  dark->Enabled(false);

  // What the camera draws: the camera picture, filling the screen, aspect kept, cropped.
  host::SceneObject* back = MakeCanvas("Camera Canvas", ui::Canvas::RenderMode::ScreenSpaceCamera);
  // The 100 x 100 is only a starting size, since the fitter below resizes the view to cover its
  // parent.
  auto* view = Element<ui::ImageView>("Camera View", back, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto photo = std::make_shared<ui::Texture>(sample::HandPhoto(600, 1170));
  view->SetTexture(photo);
  auto* fitter = view->sceneObject().AddComponent<ui::AspectRatioFitter>();
  fitter->SetAspectMode(ui::AspectRatioFitter::AspectMode::EnvelopeParent);
  // The ratio has to match the photo's own size or the hand would be stretched. At 1080 x 1920 the
  // view becomes 1080 wide and 1080 / 0.513, about 2106, high, so some 93 units are cropped at the
  // top and at the bottom.
  fitter->AspectRatio(600.0f / 1170.0f);
  out.cameraView = &view->sceneObject();

  // The overlay: drawn after the effects, so it keeps its colours.
  host::SceneObject* front = MakeCanvas("Overlay Canvas", ui::Canvas::RenderMode::ScreenSpaceOverlay);
  // The offset is to the bar's centre: 90 down with a height of 180 puts its upper edge exactly on
  // the screen's.
  auto* bar = Element<ui::Image>("Title Bar", front, {0.5f, 1}, {0, -90}, {1080, 180});
  bar->Color({0.05f, 0.07f, 0.12f, 0.85f});
  Label("Title", &bar->sceneObject(), "X-RAY SCANNER", 64, {0.85f, 0.95f, 1, 1});
  auto* tag = Element<ui::Image>("Test Tag", front, {1, 1}, {-150, -300}, {220, 70});
  tag->Color({0.95f, 0.75f, 0.1f, 1});
  // The tag's text is a child of it and so tilts along with it.
  tag->transform().LocalEulerAngles({0, 0, -12});
  Label("Test Tag Text", &tag->sceneObject(), "TEST", 40, {0.1f, 0.1f, 0.1f, 1});

  // Centred 200 above the bottom edge and 150 high, so it covers 125 to 275 units from there.
  auto* button = Element<ui::Image>("Scan Button", front, {0.5f, 0}, {0, 200}, {520, 150});
  button->Color({0.1f, 0.55f, 0.95f, 1});
  auto* clicker = button->sceneObject().AddComponent<ui::Button>();
  auto* label = Label("Scan Label", &button->sceneObject(), "SCAN", 60, {1, 1, 1, 1});
  auto* toggle = button->sceneObject().AddComponent<ScanToggle>();
  toggle->gradient = gradient;
  toggle->dark = dark;
  toggle->label = label;
  // The listener refers to the toggle on the button's own object, so the two share one lifetime.
  // The toggle's references are filled in before any click can arrive.
  clicker->onClick().AddListener(host::Delegate<void()>(toggle, &ScanToggle::Toggle));
  out.scanButton = &button->sceneObject();
  return out;
}

}  // namespace demo::test_scene

// Outside the namespace the type needs its full name; the unnamed namespace inside does not have
// to be spelled out.
HOST_METHODS(demo::test_scene::ScanToggle, HOST_METHOD(demo::test_scene::ScanToggle, Toggle))
