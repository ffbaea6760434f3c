/*
 * Builds the shared controls of the scenes by stacking the layout kit's panels, icons and labels
 * under a caller's parent object. Each part takes its place from a rule of the frame, so inner
 * parts such as a button's icon run the outer rule again and stay in proportion when the screen
 * changes shape. The button builders end in Clickable, which puts a ui::Button on the object they
 * return; that object is what a caller passes to OnClick.
 */
#include "app/scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "app/scenes/click_feedback.h"
#include "app/scenes/theme.h"
#include "platform/ads/ad_size.h"
#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace scenes::look {
namespace th = scenes::theme;

host::SceneObject* Canvas(const char* name, ui::Canvas::RenderMode mode, int sortingOrder) {
  return ui::kit::MakeCanvas(name, mode, sortingOrder);
}

// Portrait content is at most 1080 units wide and centred: a safe width of 1200 gives a column of
// 1080 that starts 60 units in.
Box Column(const Frame& f) {
  if (f.Landscape()) return f.safe;
  const float w = std::min(th::kCanvasWidth, f.safe.w);
  return {f.safe.x + (f.safe.w - w) / 2, f.safe.y, w, f.safe.h};
}

// Goes from pixels to dp to ask for the banner's height, then back to pixels and into canvas
// units. With a device scale of 3, a screen 1080 pixels wide is 360 dp; a 60 dp banner is 180
// pixels, and at a frame scale of 1 the strip is 196 units with its 16 of air. The floor of 168
// holds for smaller banners.
float BannerStrip(const Frame& f) {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  const int widthDp = static_cast<int>(static_cast<float>(s.width) / ads::DeviceScale());
  const float px = static_cast<float>(ads::AdSize::AnchoredAdaptiveBannerForCurrentOrientation(widthDp).height) *
                   ads::DeviceScale();
  return std::max(168.0f, px / f.scale + 16);
}

// OnClick fetches the button from the object and uses it at once, so this has to run before any
// listener is added.
ui::Button* Clickable(host::SceneObject* object) {
  auto* button = object->AddComponent<ui::Button>();
  AddClickFeedback(*object);
  return button;
}

host::SceneObject* PrimaryButton(const std::string& name, host::SceneObject* parent, const std::string& label,
                                 Spot spot) {
  // The glow is a sibling made before the face, so it lies beneath it; hiding the returned face
  // leaves the glow in place.
  Glow(name + " Glow", parent, spot, th::kButtonRadius);
  ui::Image* face = Panel(name, parent, spot, th::kButtonRadius, th::kCyan);
  TextStyle style;
  style.size = th::kButtonLabelSize;
  style.style = ui::FontStyle::Bold;
  style.colour = th::kGround;
  FillLabel(name + " Label", &face->sceneObject(), label, style, 1);
  Clickable(&face->sceneObject());
  return &face->sceneObject();
}

host::SceneObject* RoundButton(const std::string& name, host::SceneObject* parent, const char* icon,
                               const std::string& caption, Spot face, bool ring) {
  const auto rule = face.Rule();
  // The radius of 5000 units is far beyond half of any face, so the corners meet in a disc
  // whatever size the rule gives.
  ui::Image* disc = ring ? Panel(name, parent, face, 0.5f * 1e4f, th::kSurface, th::kCyan, 10)
                         : Panel(name, parent, face, 0.5f * 1e4f, th::kRaised, th::kHairline, 2);
  const float k = ring ? 0.42f : 0.46f;
  Icon(name + " Icon", &disc->sceneObject(), icon, ring ? th::kCyan : th::kBone, Spot([rule, k](const Frame& f) {
         const float side = rule(f).w, glyph = side * k;
         return Box{(side - glyph) / 2, (side - glyph) / 2, glyph, glyph};
       }));
  if (!caption.empty()) {
    TextStyle style;
    style.size = ring ? th::kButtonLabelSize : th::kCaptionSize;
    style.style = ring ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    style.colour = ring ? th::kBone : th::kSecondary;
    Label(name + " Caption", &disc->sceneObject(), Spot([rule](const Frame& f) {
            const float side = rule(f).w;
            // The caption reaches 60 units past the face on both sides and ends 68 below it (12 +
            // 56), the 68 that the scan scene's landscape boxes set aside.
            return Box{-60, side + 12, side + 120, 56};
          }),
          caption, style, 1);
  }
  Clickable(&disc->sceneObject());
  return &disc->sceneObject();
}

host::SceneObject* TopBar(host::SceneObject* canvas, float height, host::Color32 colour,
                          std::function<float(const Frame&)> width) {
  // The strip starts at the screen's edge and is taller by the safe area's top inset, so its
  // colour also fills the space above the content.
  ui::Image* bar = Rect("Top Bar", canvas, Spot([height, width](const Frame& f) {
                          return Box{0, 0, width ? width(f) : f.width, f.safe.y + height};
                        }),
                        colour);
  return Node("Top Bar Content", &bar->sceneObject(), Spot([height, width](const Frame& f) {
                const float w = width ? width(f) : f.width;
                // In a narrowed bar the content stops at the bar's end: a 2020 unit bar with a
                // safe left edge of 100 leaves 1920, even if the safe area is wider.
                return Box{f.safe.x, f.safe.y, std::min(f.safe.w, w - f.safe.x), height};
              }));
}

host::SceneObject* MainCamera() {
  host::SceneObject* o = host::Host::Instance().CreateObject("Main Camera");
  o->Tag("MainCamera");
  o->AddComponent<render::Camera>()->backgroundColor = host::ToColor(th::kGround);
  return o;
}

}  // namespace scenes::look
