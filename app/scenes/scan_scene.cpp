#include "app/scenes/app_scenes.h"
#include "app/scenes/decor.h"
#include "app/scenes/items.h"
#include "app/scenes/app_services.h"
#include "app/scenes/scan_keys.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "app/camera/n_camera.h"
#include "app/screens/fillter.h"
#include "app/screens/game_controller.h"
#include "app/screens/scan.h"
#include "platform/host/host.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;
namespace {

// The viewfinder: four corner brackets (12 stroke, 120 arms) around the area.
void Viewfinder(host::SceneObject* parent, float left, float top, float right, float bottom) {
  constexpr float kStroke = 12, kArm = 120;
  struct Corner {
    float x, y;
    float dx, dy;  // which way the arms go
  };
  const Corner corners[] = {{left, top, 1, 1}, {right, top, -1, 1}, {left, bottom, 1, -1}, {right, bottom, -1, -1}};
  int n = 0;
  for (const Corner& c : corners) {
    const std::string name = "Viewfinder " + std::to_string(++n);
    const float hx = c.dx > 0 ? c.x : c.x - kArm, hy = c.dy > 0 ? c.y : c.y - kStroke;
    kit::Rect(name + " Across", parent, {hx, hy}, {kArm, kStroke}, th::kCyan)->RaycastTarget(false);
    const float vx = c.dx > 0 ? c.x : c.x - kStroke, vy = c.dy > 0 ? c.y : c.y - kArm;
    kit::Rect(name + " Down", parent, {vx, vy}, {kStroke, kArm}, th::kCyan)->RaycastTarget(false);
  }
}

}  // namespace

void BuildScanScene() {
  host::Host& host = host::Host::Instance();
  SceneBase base = BuildSceneBase(true);
  const float canvasHeight = kit::CanvasHeight();

  // The camera and its effects: grey always, the two colour effects after a scan.
  auto* grey = base.camera->AddComponent<CamFX_Colors_GrayScale>();
  auto* gradient = base.camera->AddComponent<CamFX_Colors_ElectricGradient>();
  auto* dark = base.camera->AddComponent<CamFX_Colors_DarkColor>();
  gradient->Enabled(false);
  dark->Enabled(false);
  base.camera->AddComponent<Fillter>()->CamFX_Colors_GrayScale = grey;

  // Under the effects: the camera picture (added with the controller below), and the item's
  // X-ray picture after a scan.
  ui::Image* zira = kit::Picture("Zira", base.back, {0, -60}, {960, 960}, nullptr, kit::Edge::Centre);
  zira->RaycastTarget(false);
  zira->sceneObject().SetActive(false);

  // Over the effects.
  host::SceneObject* front = base.front;
  const float bottomBand = 460;  // the scan button's band
  const float finderTop = 272, finderBottom = canvasHeight - bottomBand;
  Viewfinder(front, 96, finderTop, th::kCanvasWidth - 96, finderBottom);
  ui::Image* trail = kit::Picture("Scan Line", front, {96, finderTop}, {th::kCanvasWidth - 192, 126},
                                  render::VerticalGradientTexture(4, 126, {0x35, 0xE0, 0xFF, 0}, {0x35, 0xE0, 0xFF, 90}));
  trail->RaycastTarget(false);
  kit::Rect("Scan Line Edge", &trail->sceneObject(), {0, 120}, {th::kCanvasWidth - 192, 6}, th::kCyan)->RaycastTarget(false);

  // A scrim under the bottom controls keeps their captions readable on a bright picture.
  ui::Image* scrim = kit::Picture("Bottom Scrim", front, {0, 0}, {th::kCanvasWidth, bottomBand + 40},
                                  render::VerticalGradientTexture(4, 256, {0x05, 0x0B, 0x14, 0}, {0x05, 0x0B, 0x14, 200}),
                                  kit::Edge::Bottom);
  scrim->RaycastTarget(false);
  scrim->rectTransform().AnchorMin({0, 0});  // the screen's whole width
  scrim->rectTransform().AnchorMax({1, 0});
  scrim->rectTransform().SizeDelta({0, bottomBand + 40});
  scrim->rectTransform().AnchoredPosition({0, 0});
  host::SceneObject* bar = kit::TopBar(front, 176, {0x05, 0x0B, 0x14, 153});
  BackButton(bar, kSelectScene);
  kit::TextStyle heading{th::kHeadingSize, th::kBone, ui::FontStyle::Bold};
  ui::Text* title = kit::Label("Scan Title", bar, "X-RAY SCAN", {176, 28}, {728, 72}, heading);
  kit::TextStyle captionStyle{th::kCaptionSize, th::kCyan, ui::FontStyle::Bold};
  ui::Text* caption = kit::Label("Scan Caption", bar, "", {176, 104}, {728, 48}, captionStyle);

  host::SceneObject* controllerObject = host.CreateObject("Game Controller");
  controllerObject->Tag("GameController");
  auto* controller = controllerObject->AddComponent<GameController>();
  auto* reveal = controllerObject->AddComponent<ScanReveal>();
  reveal->title = title;

  // The scan button.
  host::SceneObject* scanButton =
      kit::RoundButton("Scan Button", front, "camera-photo-symbolic", "SCAN", {540, 300}, 240, true, kit::Edge::Bottom);
  auto* scan = scanButton->AddComponent<Scan>();
  kit::OnClick(scanButton, scan, &Scan::Run);
  kit::OnClick(scanButton, reveal, &ScanReveal::OnScan);
  auto* sweep = front->AddComponent<ScanSweep>();
  sweep->line = &trail->rectTransform();
  sweep->scanButton = scanButton;
  sweep->top = finderTop - 120;
  sweep->travel = finderBottom - finderTop;

  // The result controls, shown and hidden as one.
  host::SceneObject* results = kit::Node("Result Controls", front, {0, 0}, {th::kCanvasWidth, bottomBand}, kit::Edge::Bottom);
  host::SceneObject* save = kit::RoundButton("Save Button", results, "document-save-symbolic", "Save", {270, 180}, 176, false);
  host::SceneObject* share = kit::RoundButton("Share Button", results, "send-to-symbolic", "Share", {540, 180}, 176, false);
  host::SceneObject* again = kit::RoundButton("Again Button", results, "view-refresh-symbolic", "Again", {810, 180}, 176, false);
  kit::OnClick(save, controller, &GameController::ScreenShot);
  kit::OnClick(share, controller, &GameController::Share);
  kit::OnClick(again, controller, &GameController::ResetFillter);
  kit::OnClick(again, reveal, &ScanReveal::OnAgain);

  ui::Image* toast = kit::Panel("Saved Toast", front, {180, finderBottom - 150}, {720, 104}, 52, th::kRaised, th::kHairline, 2);
  kit::TextStyle toastText{th::kCaptionSize, th::kBone};
  kit::FillLabel("Saved Toast Text", &toast->sceneObject(), "Saved to Pictures/ScreenshotApp", toastText);
  toast->sceneObject().SetActive(false);
  reveal->toast = &toast->sceneObject();

  controller->buttonScan = scanButton;
  controller->allButton = results;
  controller->ziraText = caption;
  controller->ziraList = Pictures::Overlays();
  controller->zira = zira;
  AttachCameraFeed(*controllerObject, base.back);
  zira->sceneObject().SetAsLastSibling();  // over the camera picture
  if (NCamera* feed = controllerObject->GetComponent<NCamera>()) controller->rawImageCamera = feed->background.Get();
  controller->fillter1 = gradient;
  controller->fillter2 = dark;
  AddScanKeys(*controllerObject, scanButton, again, save);
}

}  // namespace scenes
