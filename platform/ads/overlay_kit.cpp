/*
 * Builds the object trees of on-screen ads from small steps: MakeOverlayCanvas makes the root,
 * Node places a child in its parent, and Picture and Label put an image or text on such a node.
 * Panel, AdBadge and PillButton are combinations of these. Wrap and UnitsPerPixel only compute,
 * helping callers fit text and convert screen sizes.
 */
#include "platform/ads/overlay_kit.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/theme.h"

namespace ads::kit {
namespace {

std::shared_ptr<ui::Texture> Mutable(std::shared_ptr<const ui::Texture> t) {
  // Images take a mutable texture but only ever read it; the shared pictures stay unchanged.
  return std::const_pointer_cast<ui::Texture>(std::move(t));
}

}  // namespace

host::SceneObject* MakeOverlayCanvas(const std::string& name, int sortingOrder) {
  host::Host& h = host::Host::Instance();
  host::SceneObject* o = h.CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  auto* canvas = o->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas->SortingOrder(sortingOrder);
  auto* scaler = o->AddComponent<ui::CanvasScaler>();
  scaler->ReferenceResolution({ui::theme::kCanvasWidth, ui::theme::kCanvasHeight});
  scaler->MatchWidthOrHeight(0);
  h.KeepAcrossSceneLoads(o);
  return o;
}

// With both anchors on one point, `size` is the element's real size, which Panel and AdBadge rely
// on when they draw their textures.
Place At(host::Vector2 anchor, host::Vector2 position, host::Vector2 size, host::Vector2 pivot) {
  return {anchor, anchor, pivot, position, size};
}

// With the anchors stretched to the parent's corners, the size is a difference from the parent's:
// an inset of 10 gives -20 each way, and the central pivot splits that into 10 per side.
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
  // Without a texture the image is left as a plain area of the tint colour.
  if (texture) image->SetTexture(Mutable(std::move(texture)));
  image->Color(host::ToColor(tint));
  return image;
}

ui::Text* Label(const std::string& name, host::SceneObject* parent, const Place& place, const std::string& text,
                int size, host::Color32 colour, ui::TextAnchor align, bool bold, const char* font) {
  auto* label = Node(name, parent, place)->AddComponent<ui::Text>();
  label->Content(text);
  label->FontSize(size);
  label->FontName(font ? font : ui::theme::kFont);
  label->Style(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
  label->Alignment(align);
  label->Color(host::ToColor(colour));
  // Text catches no hits, so a click on a button's caption reaches the panel that carries the
  // button.
  label->RaycastTarget(false);
  return label;
}

host::SceneObject* AdBadge(host::SceneObject* parent, const Place& place) {
  // The texture is drawn at the size in `place`, so the badge needs a place with a real size, as
  // from At; Fill would give zero or less.
  const int w = static_cast<int>(place.size.x), hgt = static_cast<int>(place.size.y);
  render::ShapeStyle style;
  style.fill = ui::theme::kAmberGround;
  style.border = ui::theme::kAmber;
  style.borderWidth = 3;
  auto* badge = Picture("Ad Badge", parent, place, render::RoundedRectTexture(w, hgt, 10, style));
  badge->RaycastTarget(false);
  // The text scales with the badge: a height of 40 gives a font size of 24.
  Label("Ad Badge Text", &badge->sceneObject(), Fill(), "Ad", static_cast<int>(place.size.y * 0.62f),
        ui::theme::kAmber, ui::TextAnchor::MiddleCenter, true);
  return &badge->sceneObject();
}

ui::Image* Panel(const std::string& name, host::SceneObject* parent, const Place& place, float radius,
                 host::Color32 fill, host::Color32 border, float borderWidth) {
  render::ShapeStyle style;
  style.fill = fill;
  style.border = border;
  style.borderWidth = borderWidth;
  // At least 1 x 1, since a place made by Fill has a size of zero or less.
  const int w = std::max(1, static_cast<int>(place.size.x)), h = std::max(1, static_cast<int>(place.size.y));
  return Picture(name, parent, place, render::RoundedRectTexture(w, h, radius, style));
}

ui::Button* PillButton(const std::string& name, host::SceneObject* parent, const Place& place,
                       const std::string& label, bool outlined, int labelSize) {
  using namespace ui::theme;
  ui::Image* panel = outlined ? Panel(name, parent, place, kButtonRadius, {0x35, 0xE0, 0xFF, 20}, kCyan, 4)
                              : Panel(name, parent, place, kButtonRadius, kCyan);
  // The caption is used as passed; upper case is up to the caller.
  Label(name + " Label", &panel->sceneObject(), Fill(), label, labelSize, outlined ? kCyan : kGround,
        ui::TextAnchor::MiddleCenter, true);
  return panel->sceneObject().AddComponent<ui::Button>();
}

// Greedy filling, with an average glyph taken as 0.56 of the font size: size 40 and width 600 give
// 600 / 22.4, so 26 characters a line. The widths are estimates, so a line of wide letters can run
// over.
std::string Wrap(const std::string& text, int fontSize, float width, int maxLines) {
  const auto perLine = static_cast<std::size_t>(std::max(1.0f, width / (static_cast<float>(fontSize) * 0.56f)));
  auto length = [](std::string_view s) {  // code points
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so an accented letter
    // counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  bool cut = false;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    std::string& line = lines.back();
    // An empty line takes any word, even one longer than the line, because words are never split.
    if (line.empty() || length(line) + 1 + length(word) <= perLine) {
      line += (line.empty() ? "" : " ") + word;
    } else if (static_cast<int>(lines.size()) < maxLines) {
      // A first line exists from the start, so even a `maxLines` of zero gives one line.
      lines.push_back(word);
    } else {
      cut = true;
      break;
    }
  }
  if (cut) {
    std::string& last = lines.back();
    // Whole words are dropped until the ellipsis fits. With 10 characters and one line, "blue
    // river delta" first fills "blue river"; that leaves no room, so it becomes "blue" plus the
    // ellipsis. A single word that is too long goes entirely, leaving just the ellipsis.
    while (!last.empty() && length(last) + 1 > perLine) {
      const std::size_t sp = last.rfind(' ');
      last.erase(sp == std::string::npos ? 0 : sp);
    }
    last += "\u2026";
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

float UnitsPerPixel() {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  // A scaler on no object, used just for its formula. Its settings must match those in
  // MakeOverlayCanvas, or the result would not fit the canvases made there. At half the reference
  // width the factor is 0.5, so one pixel is 2 units.
  ui::CanvasScaler scaler;
  scaler.ReferenceResolution({ui::theme::kCanvasWidth, ui::theme::kCanvasHeight});
  scaler.MatchWidthOrHeight(0);
  const float factor = scaler.ScaleFactorFor(static_cast<float>(s.width), static_cast<float>(s.height));
  return factor > 0 ? 1.0f / factor : 1.0f;
}

}  // namespace ads::kit
