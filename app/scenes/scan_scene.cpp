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
look::Box Finder(const look::Frame& f) {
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
    auto corner = [c](const look::Frame& f, float w, float h) {
      const look::Box a = Finder(f);
      return look::Box{a.x + c.fx * (a.w - w), a.y + c.fy * (a.h - h), w, h};
    };
    look::Rect(name + " Across", parent, look::Spot([=](const look::Frame& f) { return corner(f, kArm, kStroke); }), th::kCyan)
        ->RaycastTarget(false);
    look::Rect(name + " Down", parent, look::Spot([=](const look::Frame& f) { return corner(f, kStroke, kArm); }), th::kCyan)
        ->RaycastTarget(false);
  }
}

// The round controls: along the bottom in portrait, stacked in the right column in landscape.
look::Box ScanFace(const look::Frame& f) {
  constexpr float kSideLen = 240;
  if (f.Landscape())
    return {f.width - kSide + (kSide - kSideLen) / 2, f.safe.y + (f.safe.h - kSideLen - 68) / 2, kSideLen, kSideLen};
  return {f.width / 2 - kSideLen / 2, f.safe.Bottom() - 300 - kSideLen / 2, kSideLen, kSideLen};
}

look::Box ResultFace(const look::Frame& f, int i) {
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
  ui::Image* zira = look::Picture("Zira", canvas, look::Spot([](const look::Frame& f) {
                                   const look::Box a = Finder(f);
                                   const float side = std::min({960.0f, a.w, a.h});
                                   return look::Box{a.x + (a.w - side) / 2, a.y + (a.h - side) / 2, side, side};
                                  }),
                                  nullptr);
  zira->RaycastTarget(false);
  zira->sceneObject().SetActive(false);
  return zira;
}

namespace {

// The camera's colour effects: grey always, the two colour effects after a scan.
struct CameraEffects {
  CamFX_Colors_ElectricGradient* gradient = nullptr;
  CamFX_Colors_DarkColor* dark = nullptr;
};

CameraEffects AddCameraEffects(host::SceneObject* camera) {
  auto* grey = camera->AddComponent<CamFX_Colors_GrayScale>();
  CameraEffects effects{camera->AddComponent<CamFX_Colors_ElectricGradient>(),
                        camera->AddComponent<CamFX_Colors_DarkColor>()};
  effects.gradient->Enabled(false);
  effects.dark->Enabled(false);
  camera->AddComponent<Fillter>()->CamFX_Colors_GrayScale = grey;
  return effects;
}

// The scan line: a cyan edge under a fading trail, across the viewfinder; the sweep moves it.
ui::Image* ScanLine(host::SceneObject* front) {
  auto lineBox = [](const look::Frame& f) {
    const look::Box a = Finder(f);
    return look::Box{a.x, a.y, a.w, 126};
  };
  ui::Image* trail = look::Picture("Scan Line", front, look::Spot(lineBox),
                                   render::VerticalGradientTexture(4, 126, {0x35, 0xE0, 0xFF, 0}, {0x35, 0xE0, 0xFF, 90}));
  trail->RaycastTarget(false);
  look::Rect("Scan Line Edge", &trail->sceneObject(), look::Spot([lineBox](const look::Frame& f) {
               return look::Box{0, 120, lineBox(f).w, 6};
             }),
             th::kCyan)
      ->RaycastTarget(false);
  return trail;
}

// A scrim under the controls keeps their captions readable on a bright picture: a band along
// the bottom in portrait, the controls' column in landscape.
void ControlsScrim(host::SceneObject* front) {
  ui::Image* scrim = look::Picture("Bottom Scrim", front, look::Spot([](const look::Frame& f) {
                                     if (f.Landscape()) return look::Box{f.width - kSide, 0, kSide, f.height};
                                     return look::Box{0, f.height - kBottomBand - 40, f.width, kBottomBand + 40};
                                   }),
                                   nullptr);
  scrim->RaycastTarget(false);
  host::Ref<ui::Image> scrimRef = scrim;
  look::OnLayout(&scrim->sceneObject(), [scrimRef](const look::Frame& f) {
    if (ui::Image* s = scrimRef.Get())
      s->SetTexture(f.Landscape()
                        ? render::VerticalGradientTexture(4, 4, {0x05, 0x0B, 0x14, 153}, {0x05, 0x0B, 0x14, 153})
                        : render::VerticalGradientTexture(4, 256, {0x05, 0x0B, 0x14, 0}, {0x05, 0x0B, 0x14, 200}));
  });
}

// The top bar: back, the title and the item's caption (across the rest in landscape).
struct TopBarTexts {
  ui::Text* title = nullptr;
  ui::Text* caption = nullptr;
};

TopBarTexts ScanTopBar(host::SceneObject* front) {
  host::SceneObject* bar = look::TopBar(front, kBar, {0x05, 0x0B, 0x14, 153}, [](const look::Frame& f) {
    return f.Landscape() ? f.width - kSide : f.width;
  });
  BackButton(bar, kSelectScene);
  auto titleBox = [](const look::Frame& f, float y, float h) {
    const float right = f.Landscape() ? f.width - kSide - f.safe.x : f.safe.w;
    return look::Box{176, y, std::max(0.0f, right - 176 - 176), h};
  };
  look::TextStyle heading{th::kHeadingSize, th::kBone, ui::FontStyle::Bold};
  look::TextStyle captionStyle{th::kCaptionSize, th::kCyan, ui::FontStyle::Bold};
  return {look::Label("Scan Title", bar, look::Spot([=](const look::Frame& f) { return titleBox(f, 28, 72); }),
                      "X-RAY SCAN", heading, 1),
          look::Label("Scan Caption", bar, look::Spot([=](const look::Frame& f) { return titleBox(f, 104, 48); }), "",
                      captionStyle, 1)};
}

// The scan button, and the sweep that moves the scan line while it is shown.
host::SceneObject* ScanButton(host::SceneObject* front, ScanReveal* reveal, ui::Image* trail) {
  host::SceneObject* scanButton =
      look::RoundButton("Scan Button", front, "camera-photo-symbolic", "SCAN", look::Spot(&ScanFace), true);
  auto* scan = scanButton->AddComponent<Scan>();
  look::OnClick(scanButton, scan, &Scan::Run);
  look::OnClick(scanButton, reveal, &ScanReveal::OnScan);
  auto* sweep = front->AddComponent<ScanSweep>();
  sweep->line = &trail->rectTransform();
  sweep->scanButton = scanButton;
  host::Ref<ScanSweep> sweepRef = sweep;
  look::OnLayout(&trail->sceneObject(), [sweepRef](const look::Frame& f) {
    if (ScanSweep* s = sweepRef.Get()) {
      const look::Box a = Finder(f);
      s->top = a.y - 120;
      s->travel = a.h;
    }
  });
  return scanButton;
}

// The result controls (Save, Share, Again), shown and hidden as one.
struct Results {
  host::SceneObject* all = nullptr;
  host::SceneObject* save = nullptr;
  host::SceneObject* again = nullptr;
};

Results ResultControls(host::SceneObject* front, GameController* controller, ScanReveal* reveal) {
  host::SceneObject* results = look::Node("Result Controls", front, look::Spot([](const look::Frame& f) {
                                            if (f.Landscape()) return look::Box{f.width - kSide, 0, kSide, f.height};
                                            return look::Box{0, f.safe.Bottom() - kBottomBand, f.width, kBottomBand};
                                          }));
  auto face = [](int i) { return look::Spot([i](const look::Frame& f) { return ResultFace(f, i); }); };
  host::SceneObject* save = look::RoundButton("Save Button", results, "document-save-symbolic", "Save", face(0), false);
  host::SceneObject* share = look::RoundButton("Share Button", results, "send-to-symbolic", "Share", face(1), false);
  host::SceneObject* again = look::RoundButton("Again Button", results, "view-refresh-symbolic", "Again", face(2), false);
  look::OnClick(save, controller, &GameController::ScreenShot);
  look::OnClick(share, controller, &GameController::Share);
  look::OnClick(again, controller, &GameController::ResetFillter);
  look::OnClick(again, reveal, &ScanReveal::OnAgain);
  return {results, save, again};
}

// The toast shown after a save, at the viewfinder's bottom; hidden until then.
host::SceneObject* SavedToast(host::SceneObject* front) {
  ui::Image* toast = look::Panel("Saved Toast", front, look::Spot([](const look::Frame& f) {
                                   const look::Box a = Finder(f);
                                   return look::Box{a.x + a.w / 2 - 360, a.Bottom() - 150, 720, 104};
                                 }),
                                 52, th::kRaised, th::kHairline, 2);
  look::TextStyle toastText{th::kCaptionSize, th::kBone};
  look::FillLabel("Saved Toast Text", &toast->sceneObject(), "Saved to Pictures/ScreenshotApp", toastText, 1);
  toast->sceneObject().SetActive(false);
  return &toast->sceneObject();
}

}  // namespace

void BuildScanScene() {
  SceneBase base = BuildSceneBase(true);
  const CameraEffects effects = AddCameraEffects(base.camera);
  // Under the effects: the camera picture (added with the controller below), and the item's
  // X-ray picture after a scan.
  ui::Image* zira = PlaceItemPicture(base.back);

  // Over the effects.
  host::SceneObject* front = base.front;
  Viewfinder(front);
  ui::Image* trail = ScanLine(front);
  ControlsScrim(front);
  const TopBarTexts texts = ScanTopBar(front);

  host::SceneObject* controllerObject = host::Host::Instance().CreateObject("Game Controller");
  controllerObject->Tag("GameController");
  auto* controller = controllerObject->AddComponent<GameController>();
  auto* reveal = controllerObject->AddComponent<ScanReveal>();
  reveal->title = texts.title;
  host::SceneObject* scanButton = ScanButton(front, reveal, trail);
  const Results results = ResultControls(front, controller, reveal);
  controller->buttonScan = scanButton;
  controller->allButton = results.all;
  reveal->toast = SavedToast(front);

  controller->ziraText = texts.caption;
  controller->ziraList = Pictures::Overlays();
  controller->zira = zira;
  AttachCameraFeed(*controllerObject, base.back);
  zira->sceneObject().SetAsLastSibling();  // over the camera picture
  AttachXrayFit(*controllerObject, scanButton, results.again);  // the X-ray laid on the hand found at a scan
  if (NCamera* feed = controllerObject->GetComponent<NCamera>()) controller->rawImageCamera = feed->background.Get();
  controller->fillter1 = effects.gradient;
  controller->fillter2 = effects.dark;
  AddScanKeys(*controllerObject, scanButton, results.again, results.save);
}

}  // namespace scenes
