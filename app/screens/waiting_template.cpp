#include "app/screens/waiting_template.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/host/host.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/screen_shape.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/texture.h"
#include "app/scenes/theme.h"

namespace {

constexpr float kSpinnerSize = 176;  // canvas units
constexpr int kSpinnerPixels = 256;

// A three-quarter ring in cyan whose tail fades out, anti-aliased on every edge.
const std::shared_ptr<const ui::Texture>& SpinnerPicture() {
  static const std::shared_ptr<const ui::Texture> made = [] {
    const int n = kSpinnerPixels;
    auto t = std::make_shared<ui::Texture>(n, n);
    const float c = static_cast<float>(n) * 0.5f;
    const float stroke = static_cast<float>(n) * 0.09f;
    const float mid = c - stroke * 0.5f - 1.0f;
    constexpr float kSweep = 1.5f * std::numbers::pi_v<float>;
    const host::Color32 cyan = scenes::theme::kCyan;
    auto pixels = t->Pixels();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
        const float ring = std::clamp(stroke * 0.5f + 0.5f - std::fabs(std::hypot(dx, dy) - mid), 0.0f, 1.0f);
        // Angle from the head (top), going back against the turn.
        float a = std::atan2(dx, -dy);
        if (a < 0) a += 2 * std::numbers::pi_v<float>;
        const float tail = a <= kSweep ? 1.0f - a / kSweep : 0.0f;
        const float alpha = ring * tail;
        pixels[static_cast<std::size_t>(y * n + x)] = {cyan.r, cyan.g, cyan.b,
                                                       static_cast<std::uint8_t>(std::lround(alpha * 255))};
      }
    t->Filter(ui::Texture::FilterMode::Bilinear);
    t->MarkChanged();
    return std::shared_ptr<const ui::Texture>(std::move(t));
  }();
  return made;
}

// The spinner's box: centred in the safe area, the same size in units in either shape.
ui::Box SpinnerBox(const ui::Frame& f) {
  return {f.safe.x + (f.safe.w - kSpinnerSize) / 2, f.safe.y + (f.safe.h - kSpinnerSize) / 2, kSpinnerSize,
          kSpinnerSize};
}

host::SceneObject* BuildWaiting() {
  host::Host& h = host::Host::Instance();
  host::SceneObject* root = h.CreateObject("Waiting");
  auto* rect = root->AddComponent<ui::RectTransform>();
  rect->AnchorMin({0, 0});
  rect->AnchorMax({1, 1});
  rect->SizeDelta({0, 0});
  // The canvas NWaiting adds is scaled by the one rule of every screen, and lays out again
  // when the screen changes.
  auto* scaler = root->AddComponent<ui::CanvasScaler>();
  scaler->UiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenShape);
  scaler->ReferenceResolution(ui::kPortraitReference);
  root->AddComponent<ui::LayoutPass>();

  const host::Color32 g = scenes::theme::kGround;
  ui::kit::Fill("Scrim", root)->AddComponent<ui::Image>()->Color({g.r / 255.0f, g.g / 255.0f, g.b / 255.0f, 0.6f});

  // The spinner fills a holder placed by the layout, so it turns about its centre.
  host::SceneObject* holder = ui::kit::Node("Spinner Holder", root, ui::kit::Spot(&SpinnerBox));
  host::SceneObject* spinner = ui::kit::Fill("Spinner", holder);
  auto* image = spinner->AddComponent<ui::Image>();
  image->SetTexture(SpinnerPicture());
  image->RaycastTarget(false);
  spinner->AddComponent<WaitingSpinner>();
  return root;
}

}  // namespace

void RegisterWaitingTemplate() { host::Host::Instance().RegisterTemplate("Waiting", &BuildWaiting); }

void WaitingSpinner::Update() {
  // Written as a negated test so that NaN is turned away too, along with zero and negative values.
  if (!(secondsPerTurn > 0)) return;
  host::Transform& t = transform();
  host::Vector3 e = t.LocalEulerAngles();
  // At one second per turn, a frame of 1/60 s takes off 6 degrees.
  e.z -= 360.0f * host::Host::Instance().UnscaledDeltaTime() / secondsPerTurn;
  t.LocalEulerAngles(e);
}
