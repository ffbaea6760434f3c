/*
 * Builds canvases and elements whose boxes follow the screen, by storing layout rules on the
 * objects instead of fixed coordinates. Elements made from a Spot go through Node and Move, which
 * put the rule in the object's Placement and apply it at once; those drawn by pixel size add a
 * callback through OnLayout. When the screen version changes, the LayoutPass that MakeCanvas put
 * on the root runs both again, rule first, then callback.
 */
#include "platform/ui/kit/layout_kit.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/render/icon_theme.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/kit/style.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_shape.h"
#include "platform/ui/text_fit.h"

namespace ui::kit {
namespace {

// Move and OnLayout share the object's one Placement but write different fields, so moving an
// element keeps its callback. A second OnLayout call replaces the first, which on a Panel, Glow or
// Icon loses the redraw.
Placement& PlacementOf(host::SceneObject* o) {
  auto* p = o->GetComponent<Placement>();
  return p ? *p : *o->AddComponent<Placement>();
}

// Draws the panel's picture again when its pixel size changed.
void RedrawWhenResized(ui::Image* image, float radius, render::ShapeStyle style, float borderUnits) {
  // The callback is kept in the object's Placement and runs on later layouts, so it holds the
  // image weakly and does nothing once the image is gone.
  host::Ref<ui::Image> ref = image;
  OnLayout(&image->sceneObject(), [ref, radius, style, borderUnits](const Frame& f) mutable {
    ui::Image* img = ref.Get();
    if (!img) return;
    const host::Vector2 size = img->rectTransform().Size();
    const int w = f.Px(size.x), h = f.Px(size.y);
    const auto& have = img->GetTexture();
    if (have && have->Width() == w && have->Height() == h) return;
    // Starts from the width in units on each run, so repeated layouts don't multiply the scale in
    // again: 2 units at scale 1.5 give 3 pixels every time.
    style.borderWidth = borderUnits * f.scale;
    // The radius stops at half the shorter side: a 40 by 20 pixel panel with a radius of 16 pixels
    // is drawn with 10.
    img->SetTexture(render::RoundedRectTexture(w, h, std::min(radius * f.scale, std::min(w, h) / 2.0f), style));
  });
}

}  // namespace

// The choice is made on each layout, so turning the screen switches boxes without a new Move.
Spot Spot::Shaped(Box portrait, Box landscape) {
  return Spot([portrait, landscape](const Frame& f) { return f.Landscape() ? landscape : portrait; });
}

float PixelScale() { return CurrentFrame().scale; }

host::SceneObject* MakeCanvas(const std::string& name, ui::Canvas::RenderMode mode, int sortingOrder, bool keep) {
  host::Host& h = host::Host::Instance();
  host::SceneObject* o = h.CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  auto* canvas = o->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(mode);
  canvas->SortingOrder(sortingOrder);
  auto* scaler = o->AddComponent<ui::CanvasScaler>();
  scaler->UiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenShape);
  scaler->ReferenceResolution(kPortraitReference);
  o->AddComponent<LayoutPass>();
  if (keep) h.KeepAcrossSceneLoads(o);
  return o;
}

void Move(host::SceneObject* object, Spot spot) {
  Placement& p = PlacementOf(object);
  p.place = spot.Rule();
  p.Apply(CurrentFrame());
}

void OnLayout(host::SceneObject* object, std::function<void(const Frame&)> after) {
  Placement& p = PlacementOf(object);
  p.after = std::move(after);
  p.Apply(CurrentFrame());
}

host::SceneObject* Node(const std::string& name, host::SceneObject* parent, Spot spot) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  o->AddComponent<ui::RectTransform>();
  // Comes after SetParent because the position is worked out against the parent's rectangle.
  Move(o, std::move(spot));
  return o;
}

// Stretches by anchors alone: its corners are tied to the parent's and no size is added, so it
// follows the parent without a Placement.
host::SceneObject* Fill(const std::string& name, host::SceneObject* parent) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->AnchorMin({0, 0});
  rt->AnchorMax({1, 1});
  rt->SizeDelta({0, 0});
  rt->AnchoredPosition({0, 0});
  return o;
}

ui::Image* Rect(const std::string& name, host::SceneObject* parent, Spot spot, host::Color32 colour) {
  auto* image = Node(name, parent, std::move(spot))->AddComponent<ui::Image>();
  image->Color(host::ToColor(colour));
  return image;
}

ui::Image* Picture(const std::string& name, host::SceneObject* parent, Spot spot,
                   std::shared_ptr<const ui::Texture> picture, host::Color32 tint) {
  auto* image = Node(name, parent, std::move(spot))->AddComponent<ui::Image>();
  if (picture) image->SetTexture(std::move(picture));
  image->Color(host::ToColor(tint));
  return image;
}

ui::Image* Panel(const std::string& name, host::SceneObject* parent, Spot spot, float radius, host::Color32 fill,
                 host::Color32 border, float borderWidth, unsigned corners) {
  ui::Image* image = Picture(name, parent, std::move(spot), nullptr);
  render::ShapeStyle style;
  style.fill = fill;
  style.border = border;
  style.corners = corners;
  RedrawWhenResized(image, radius, style, borderWidth);
  return image;
}

ui::Image* Glow(const std::string& name, host::SceneObject* parent, Spot spot, float radius) {
  // The spread is fixed here for the glow's lifetime, as its box and picture must agree on it; the
  // colour is read at each redraw.
  const float spread = CurrentStyle().glowSpread;
  auto inner = spot.Rule();
  ui::Image* glow = Picture(name, parent, Spot([inner, spread](const Frame& f) {
                              const Box b = inner(f);
                              // With a spread of 24, a box at (100, 200) of 300 by 80 becomes one
                              // at (76, 176) of 348 by 128.
                              return Box{b.x - spread, b.y - spread, b.w + 2 * spread, b.h + 2 * spread};
                            }),
                            nullptr);
  glow->RaycastTarget(false);
  host::Ref<ui::Image> ref = glow;
  OnLayout(&glow->sceneObject(), [ref, radius, spread](const Frame& f) {
    ui::Image* img = ref.Get();
    if (!img) return;
    const host::Vector2 size = img->rectTransform().Size();
    const int w = f.Px(size.x - 2 * spread), h = f.Px(size.y - 2 * spread);
    const auto& have = img->GetTexture();
    if (have && have->Width() == f.Px(size.x) && have->Height() == f.Px(size.y)) return;
    img->SetTexture(render::GlowTexture(w, h, radius * f.scale, spread * f.scale, CurrentStyle().glow));
  });
  return glow;
}

ui::Image* Icon(const std::string& name, host::SceneObject* parent, const char* icon, host::Color32 tint, Spot spot) {
  ui::Image* image = Picture(name, parent, std::move(spot), nullptr);
  image->RaycastTarget(false);
  // Copied because the callback can outlive the caller's character pointer.
  const std::string iconName = icon;
  host::Ref<ui::Image> ref = image;
  OnLayout(&image->sceneObject(), [ref, iconName, tint](const Frame& f) {
    ui::Image* img = ref.Get();
    if (!img) return;
    const int px = f.Px(img->rectTransform().Size().x);
    // Rounds up to one of four sizes: 40 pixels take 48, 49 take 64, and anything over 64 takes
    // 96, even when the box is larger than that.
    const int themeSize = px > 64 ? 96 : (px > 48 ? 64 : (px > 32 ? 48 : 32));
    const auto& have = img->GetTexture();
    // Nothing is loaded while the size step stays the same. A lookup that gave no texture is tried
    // again on the next layout.
    if (have && have->Width() == themeSize) return;
    img->SetTexture(render::SymbolicIcon(iconName.c_str(), tint, themeSize));
    // No theme: nothing rather than a white box.
    img->Color(img->GetTexture() ? host::Color{1, 1, 1, 1} : host::Color{0, 0, 0, 0});
  });
  return image;
}

namespace {

ui::Text* StyledText(host::SceneObject* node, const std::string& text, const TextStyle& style, int maxLines) {
  auto* label = node->AddComponent<ui::Text>();
  label->Content(text);
  label->FontName(style.font ? style.font : CurrentStyle().font);
  label->FontSize(style.size);
  label->Style(style.style);
  label->Alignment(style.alignment);
  label->Color(host::ToColor(style.colour));
  label->RaycastTarget(false);
  auto* fit = node->AddComponent<ui::TextFit>();
  fit->maxLines = maxLines;
  // Comes last, as the fit depends on the text, font, size and line limit set above.
  fit->Refit();
  return label;
}

}  // namespace

ui::Text* Label(const std::string& name, host::SceneObject* parent, Spot spot, const std::string& text,
                const TextStyle& style, int maxLines) {
  return StyledText(Node(name, parent, std::move(spot)), text, style, maxLines);
}

ui::Text* FillLabel(const std::string& name, host::SceneObject* parent, const std::string& text,
                    const TextStyle& style, int maxLines) {
  return StyledText(Fill(name, parent), text, style, maxLines);
}

host::SceneObject* AdBadge(const std::string& name, host::SceneObject* parent, Spot spot) {
  const Style& s = CurrentStyle();
  ui::Image* badge = Panel(name, parent, std::move(spot), 10, s.badgeGround, s.badge, 2);
  badge->RaycastTarget(false);
  TextStyle text;
  text.size = 26;
  text.style = ui::FontStyle::Bold;
  text.colour = s.badge;
  FillLabel(name + " Text", &badge->sceneObject(), "Ad", text, 1);
  return &badge->sceneObject();
}

}  // namespace ui::kit
