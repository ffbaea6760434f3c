#include "app/scenes/app_scenes.h"

#include <algorithm>

#include "app/scenes/decor.h"
#include "app/scenes/items.h"
#include "app/scenes/app_services.h"
#include "app/scenes/scan_keys.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/xray_fit.h"
#include "platform/ui/rect_transform.h"
#include "app/camera/n_camera.h"
#include "app/screens/fillter.h"
#include "app/screens/game_controller.h"
#include "app/screens/scan.h"
#include "platform/host/host.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/shape_textures.h"
#include "app/scenes/theme.h"

namespace scenes {
namespace th = scenes::theme;
namespace {

constexpr float kBar = 176;
constexpr float kBottomBand = 460;  // portrait: the scan button's band
constexpr float kSide = 320;        // landscape: the controls' column
constexpr float kInset = 96;

// The viewfinder's area: inset from the picture's visible part (left of the controls' column in
// landscape, above the scan button's band in portrait).
kit::Box Finder(const kit::Frame& f) {
  const float top = f.safe.y + kBar + kInset;
  if (f.Landscape()) return {kInset, top, f.width - kSide - 2 * kInset, f.safe.Bottom() - kInset - top};
  return {kInset, top, f.width - 2 * kInset, f.safe.Bottom() - kBottomBand - top};
}

// The viewfinder: four corner brackets (12 stroke, 120 arms) around the area.
void Viewfinder(host::SceneObject* parent) {
  constexpr float kStroke = 12, kArm = 120;
  struct Corner {
    float fx, fy;  // which corner: 0 left/top, 1 right/bottom
  };
  const Corner corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  int n = 0;
  for (const Corner& c : corners) {
    const std::string name = "Viewfinder " + std::to_string(++n);
    auto corner = [c](const kit::Frame& f, float w, float h) {
      const kit::Box a = Finder(f);
      return kit::Box{a.x + c.fx * (a.w - w), a.y + c.fy * (a.h - h), w, h};
    };
    kit::Rect(name + " Across", parent, kit::Spot([=](const kit::Frame& f) { return corner(f, kArm, kStroke); }), th::kCyan)
        ->RaycastTarget(false);
    kit::Rect(name + " Down", parent, kit::Spot([=](const kit::Frame& f) { return corner(f, kStroke, kArm); }), th::kCyan)
        ->RaycastTarget(false);
  }
}

// The round controls: along the bottom in portrait, stacked in the right column in landscape.
kit::Box ScanFace(const kit::Frame& f) {
  constexpr float kSideLen = 240;
  if (f.Landscape())
    return {f.width - kSide + (kSide - kSideLen) / 2, f.safe.y + (f.safe.h - kSideLen - 68) / 2, kSideLen, kSideLen};
  return {f.width / 2 - kSideLen / 2, f.safe.Bottom() - 300 - kSideLen / 2, kSideLen, kSideLen};
}

kit::Box ResultFace(const kit::Frame& f, int i) {
  constexpr float kSideLen = 176;
  if (f.Landscape()) {
    const float pitch = std::min(264.0f, (f.safe.h - kBar) / 3);
    const float top = f.safe.y + kBar + ((f.safe.h - kBar) - 3 * pitch) / 2 + (pitch - kSideLen - 68) / 2;
    return {kSide / 2 - kSideLen / 2, top + static_cast<float>(i) * pitch, kSideLen, kSideLen};
  }
  return {f.width / 2 + static_cast<float>(i - 1) * 270 - kSideLen / 2, 180 - kSideLen / 2, kSideLen,
          kSideLen};
}

}  // namespace

// The item's X-ray picture over the camera's, after a scan: centred in the viewfinder.
ui::Image* PlaceItemPicture(host::SceneObject* canvas) {
  ui::Image* zira = kit::Picture("Zira", canvas, kit::Spot([](const kit::Frame& f) {
                                   const kit::Box a = Finder(f);
                                   const float side = std::min({960.0f, a.w, a.h});
                                   return kit::Box{a.x + (a.w - side) / 2, a.y + (a.h - side) / 2, side, side};
                                 }),
                                 nullptr);
  zira->RaycastTarget(false);
  zira->sceneObject().SetActive(false);
  return zira;
}

void BuildScanScene() {
  host::Host& host = host::Host::Instance();
  SceneBase base = BuildSceneBase(true);

  // The camera and its effects: grey always, the two colour effects after a scan.
  auto* grey = base.camera->AddComponent<CamFX_Colors_GrayScale>();
  auto* gradient = base.camera->AddComponent<CamFX_Colors_ElectricGradient>();
  auto* dark = base.camera->AddComponent<CamFX_Colors_DarkColor>();
  gradient->Enabled(false);
  dark->Enabled(false);
  base.camera->AddComponent<Fillter>()->CamFX_Colors_GrayScale = grey;

  // Under the effects: the camera picture (added with the controller below), and the item's
  // X-ray picture after a scan.
  ui::Image* zira = PlaceItemPicture(base.back);

  // Over the effects.
  host::SceneObject* front = base.front;
  Viewfinder(front);
  auto lineBox = [](const kit::Frame& f) {
    const kit::Box a = Finder(f);
    return kit::Box{a.x, a.y, a.w, 126};
  };
  ui::Image* trail = kit::Picture("Scan Line", front, kit::Spot(lineBox),
                                  render::VerticalGradientTexture(4, 126, {0x35, 0xE0, 0xFF, 0}, {0x35, 0xE0, 0xFF, 90}));
  trail->RaycastTarget(false);
  kit::Rect("Scan Line Edge", &trail->sceneObject(), kit::Spot([lineBox](const kit::Frame& f) {
              return kit::Box{0, 120, lineBox(f).w, 6};
            }),
            th::kCyan)
      ->RaycastTarget(false);

  // A scrim under the controls keeps their captions readable on a bright picture: a band along
  // the bottom in portrait, the controls' column in landscape.
  ui::Image* scrim = kit::Picture("Bottom Scrim", front, kit::Spot([](const kit::Frame& f) {
                                    if (f.Landscape()) return kit::Box{f.width - kSide, 0, kSide, f.height};
                                    return kit::Box{0, f.height - kBottomBand - 40, f.width, kBottomBand + 40};
                                  }),
                                  nullptr);
  scrim->RaycastTarget(false);
  host::Ref<ui::Image> scrimRef = scrim;
  kit::OnLayout(&scrim->sceneObject(), [scrimRef](const kit::Frame& f) {
    if (ui::Image* s = scrimRef.Get())
      s->SetTexture(std::const_pointer_cast<ui::Texture>(
          f.Landscape() ? render::VerticalGradientTexture(4, 4, {0x05, 0x0B, 0x14, 153}, {0x05, 0x0B, 0x14, 153})
                        : render::VerticalGradientTexture(4, 256, {0x05, 0x0B, 0x14, 0}, {0x05, 0x0B, 0x14, 200})));
  });
  host::SceneObject* bar = kit::TopBar(front, kBar, {0x05, 0x0B, 0x14, 153}, [](const kit::Frame& f) {
    return f.Landscape() ? f.width - kSide : f.width;
  });
  BackButton(bar, kSelectScene);
  auto titleBox = [](const kit::Frame& f, float y, float h) {
    const float right = f.Landscape() ? f.width - kSide - f.safe.x : f.safe.w;
    return kit::Box{176, y, std::max(0.0f, right - 176 - 176), h};
  };
  kit::TextStyle heading{th::kHeadingSize, th::kBone, ui::FontStyle::Bold};
  ui::Text* title = kit::Label("Scan Title", bar, kit::Spot([=](const kit::Frame& f) { return titleBox(f, 28, 72); }),
                               "X-RAY SCAN", heading, 1);
  kit::TextStyle captionStyle{th::kCaptionSize, th::kCyan, ui::FontStyle::Bold};
  ui::Text* caption = kit::Label("Scan Caption", bar, kit::Spot([=](const kit::Frame& f) { return titleBox(f, 104, 48); }),
                                 "", captionStyle, 1);

  host::SceneObject* controllerObject = host.CreateObject("Game Controller");
  controllerObject->Tag("GameController");
  auto* controller = controllerObject->AddComponent<GameController>();
  auto* reveal = controllerObject->AddComponent<ScanReveal>();
  reveal->title = title;

  // The scan button.
  host::SceneObject* scanButton =
      kit::RoundButton("Scan Button", front, "camera-photo-symbolic", "SCAN", kit::Spot(&ScanFace), true);
  auto* scan = scanButton->AddComponent<Scan>();
  kit::OnClick(scanButton, scan, &Scan::Run);
  kit::OnClick(scanButton, reveal, &ScanReveal::OnScan);
  auto* sweep = front->AddComponent<ScanSweep>();
  sweep->line = &trail->rectTransform();
  sweep->scanButton = scanButton;
  host::Ref<ScanSweep> sweepRef = sweep;
  kit::OnLayout(&trail->sceneObject(), [sweepRef](const kit::Frame& f) {
    if (ScanSweep* s = sweepRef.Get()) {
      const kit::Box a = Finder(f);
      s->top = a.y - 120;
      s->travel = a.h;
    }
  });

  // The result controls, shown and hidden as one.
  host::SceneObject* results = kit::Node("Result Controls", front, kit::Spot([](const kit::Frame& f) {
                                           if (f.Landscape()) return kit::Box{f.width - kSide, 0, kSide, f.height};
                                           return kit::Box{0, f.safe.Bottom() - kBottomBand, f.width, kBottomBand};
                                         }));
  auto face = [](int i) { return kit::Spot([i](const kit::Frame& f) { return ResultFace(f, i); }); };
  host::SceneObject* save = kit::RoundButton("Save Button", results, "document-save-symbolic", "Save", face(0), false);
  host::SceneObject* share = kit::RoundButton("Share Button", results, "send-to-symbolic", "Share", face(1), false);
  host::SceneObject* again = kit::RoundButton("Again Button", results, "view-refresh-symbolic", "Again", face(2), false);
  kit::OnClick(save, controller, &GameController::ScreenShot);
  kit::OnClick(share, controller, &GameController::Share);
  kit::OnClick(again, controller, &GameController::ResetFillter);
  kit::OnClick(again, reveal, &ScanReveal::OnAgain);

  ui::Image* toast = kit::Panel("Saved Toast", front, kit::Spot([](const kit::Frame& f) {
                                  const kit::Box a = Finder(f);
                                  return kit::Box{a.x + a.w / 2 - 360, a.Bottom() - 150, 720, 104};
                                }),
                                52, th::kRaised, th::kHairline, 2);
  kit::TextStyle toastText{th::kCaptionSize, th::kBone};
  kit::FillLabel("Saved Toast Text", &toast->sceneObject(), "Saved to Pictures/ScreenshotApp", toastText, 1);
  toast->sceneObject().SetActive(false);
  reveal->toast = &toast->sceneObject();

  controller->buttonScan = scanButton;
  controller->allButton = results;
  controller->ziraText = caption;
  controller->ziraList = Pictures::Overlays();
  controller->zira = zira;
  AttachCameraFeed(*controllerObject, base.back);
  zira->sceneObject().SetAsLastSibling();  // over the camera picture
  AttachXrayFit(*controllerObject, scanButton, again);  // the X-ray laid on the hand found at a scan
  if (NCamera* feed = controllerObject->GetComponent<NCamera>()) controller->rawImageCamera = feed->background.Get();
  controller->fillter1 = gradient;
  controller->fillter2 = dark;
  AddScanKeys(*controllerObject, scanButton, again, save);
}

}  // namespace scenes
