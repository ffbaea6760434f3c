/*
 * Builds ad screens out of scene objects. Node turns a Place into a RectTransform, Picture and
 * Label put an image or a text on such a node, and Panel, AdBadge and PillButton are composed from
 * those. Panel goes on working after its call returns: it registers a layout callback that draws
 * its texture once the pixel size is known. Style colours and the default font are read while an
 * element is being built.
 */
#include "platform/ads/overlay_kit.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/canvas.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/kit/style.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_shape.h"
#include "platform/ui/text_fit.h"

namespace ads::kit {
host::SceneObject* MakeOverlayCanvas(const std::string& name, int sortingOrder) {
  return ui::kit::MakeCanvas(name, ui::Canvas::RenderMode::ScreenSpaceOverlay, sortingOrder, true);
}

Place At(host::Vector2 anchor, host::Vector2 position, host::Vector2 size, host::Vector2 pivot) {
  return {anchor, anchor, pivot, position, size};
}

// With the anchors on the parent's corners, size is a difference from the parent's size, not a
// size of its own. An inset of 8 gives -16 on each axis, which the centred pivot splits into 8 per
// side.
Place Fill(float inset) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }

host::SceneObject* Node(const std::string& name, host::SceneObject* parent, const Place& place) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->AnchorMin(place.anchorMin);
  rt->AnchorMax(place.anchorMax);
  rt->Pivot(place.pivot);
  rt->SizeDelta(place.size);
  rt->AnchoredPosition(place.position);
  return o;
}

ui::Image* Picture(const std::string& name, host::SceneObject* parent, const Place& place,
                   std::shared_ptr<const ui::Texture> texture, host::Color32 tint) {
  auto* image = Node(name, parent, place)->AddComponent<ui::Image>();
  // Panel passes no texture here and sets one at layout.
  if (texture) image->SetTexture(std::move(texture));
  image->Color(host::ToColor(tint));
  return image;
}

ui::Text* Label(const std::string& name, host::SceneObject* parent, const Place& place, const std::string& text,
                int size, host::Color32 colour, ui::TextAnchor align, bool bold, const char* font, int maxLines) {
  host::SceneObject* o = Node(name, parent, place);
  auto* label = o->AddComponent<ui::Text>();
  label->Content(text);
  label->FontSize(size);
  label->FontName(font ? font : ui::kit::CurrentStyle().font);
  label->Style(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
  label->Alignment(align);
  label->Color(host::ToColor(colour));
  label->RaycastTarget(false);
  auto* fit = o->AddComponent<ui::TextFit>();
  fit->maxLines = maxLines;
  // Fitted last, because the text, font, size and style set above decide where lines break.
  fit->Refit();
  return label;
}

host::SceneObject* AdBadge(host::SceneObject* parent, const Place& place) {
  const ui::kit::Style& s = ui::kit::CurrentStyle();
  ui::Image* badge = Panel("Ad Badge", parent, place, 10, s.badgeGround, s.badge, 3);
  badge->RaycastTarget(false);
  // The type size is 62 % of the badge height, cut to a whole number: a height of 40 gives 24. The
  // height is read from place.size, so the badge needs a place with a real size, as At makes, not
  // an inset from Fill.
  Label("Ad Badge Text", &badge->sceneObject(), Fill(), "Ad", static_cast<int>(place.size.y * 0.62f), s.badge,
        ui::TextAnchor::MiddleCenter, true, nullptr, 1);
  return &badge->sceneObject();
}

ui::Image* Panel(const std::string& name, host::SceneObject* parent, const Place& place, float radius,
                 host::Color32 fill, host::Color32 border, float borderWidth) {
  ui::Image* image = Picture(name, parent, place, nullptr);
  render::ShapeStyle style;
  style.fill = fill;
  style.border = border;
  host::Ref<ui::Image> ref = image;
  // The callback holds a Ref instead of the raw pointer, so a layout that runs after the image is
  // gone does nothing.
  ui::kit::OnLayout(&image->sceneObject(), [ref, radius, style, borderWidth](const ui::Frame& f) mutable {
    ui::Image* img = ref.Get();
    if (!img) return;
    const host::Vector2 size = img->rectTransform().Size();
    const int w = f.Px(size.x), h = f.Px(size.y);
    // A layout that leaves the pixel size as it was keeps the present texture instead of drawing
    // it again.
    if (const auto& have = img->GetTexture(); have && have->Width() == w && have->Height() == h) return;
    // Scaled from the captured unscaled width each time, so repeated layouts do not compound the
    // scale.
    style.borderWidth = borderWidth * f.scale;
    // The corner radius stops at half the shorter side: a radius of 60 at scale 1 on a 200 by 80
    // panel becomes 40, which gives fully round ends.
    img->SetTexture(render::RoundedRectTexture(w, h, std::min(radius * f.scale, std::min(w, h) / 2.0f), style));
  });
  return image;
}

ui::Button* PillButton(const std::string& name, host::SceneObject* parent, const Place& place,
                       const std::string& label, bool outlined, int labelSize) {
  const ui::kit::Style& s = ui::kit::CurrentStyle();
  // The primary colour at alpha 20 of 255, a faint tint behind the outlined variant.
  const host::Color32 wash{s.primary.r, s.primary.g, s.primary.b, 20};
  ui::Image* panel = outlined ? Panel(name, parent, place, s.buttonRadius, wash, s.primary, 4)
                              : Panel(name, parent, place, s.buttonRadius, s.primary);
  Label(name + " Label", &panel->sceneObject(), Fill(8), label, labelSize, outlined ? s.primary : s.ground,
        ui::TextAnchor::MiddleCenter, true, nullptr, 1);
  return panel->sceneObject().AddComponent<ui::Button>();
}

float UnitsPerPixel() {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  // ReferenceScale is pixels per unit, so a scale of 2 gives 0.5 units per pixel. The screen is
  // read on each call, so a kept result goes stale when the screen size changes.
  return 1.0f / ui::ReferenceScale(static_cast<float>(s.width), static_cast<float>(s.height));
}

}  // namespace ads::kit
