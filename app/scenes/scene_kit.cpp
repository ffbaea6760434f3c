/*
 * Turns positions and sizes in reference units into scene objects. Node and Fill create and place
 * the elements, the image and text helpers add a component to them, and the button helpers stack
 * those pieces and finish with Clickable. Layout stays in reference units because the canvas
 * scaler converts it, while generated textures are sized in real pixels through PixelScale so that
 * they stay sharp. The scale is read from the current screen at each call, so a texture fits the
 * screen its element was built on.
 */
#include "app/scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "app/scenes/click_feedback.h"
#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/icon_theme.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/theme.h"

namespace scenes::kit {
namespace th = ui::theme;

// The smaller ratio wins, matching the Expand mode set in Canvas, so the whole reference canvas
// fits. A 1080 x 1920 screen gives min(1, 1920 / 2340) = 0.82, and the canvas becomes about 1316
// units wide instead of 1080. The screen's size must not be zero, as CanvasHeight divides by this
// value.
float PixelScale() {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  return std::min(static_cast<float>(s.width) / th::kCanvasWidth, static_cast<float>(s.height) / th::kCanvasHeight);
}

// Never below the reference height, since the scale is at most the height ratio: 1080 x 2400 gives
// 2400, and 1080 x 1920 gives 2340 again.
float CanvasHeight() { return static_cast<float>(host::Host::Instance().Screen().height) / PixelScale(); }

namespace {

// Rounds to the nearest pixel but never below 1, so a thin element still gets a texture: at a
// scale of 2/3, 104 units become 69 pixels.
int Px(float units) { return std::max(1, static_cast<int>(std::lround(units * PixelScale()))); }

// The result shares ownership with the argument, and null stays null, which Picture relies on for
// an image that gets its texture later.
std::shared_ptr<ui::Texture> Mutable(std::shared_ptr<const ui::Texture> t) {
  // Shared pictures are never written through an image; the image only keeps them alive.
  return std::const_pointer_cast<ui::Texture>(std::move(t));
}

// Horizontal positions count from the parent's left edge; elements hang from the parent's middle,
// so that on a screen wider than the reference the content stays centred.
float Centre(host::SceneObject* parent) {
  if (!parent) return th::kCanvasWidth / 2;
  // A canvas may be wider than the reference, yet half the reference width is used, so the column
  // stays centred. On a canvas 1316 wide, x = 96 lands 444 left of the middle, 214 from the
  // screen's edge.
  if (parent->GetComponent<ui::Canvas>()) return th::kCanvasWidth / 2;
  auto* rt = parent->GetComponent<ui::RectTransform>();
  // Other parents count from their own left edge. Their size must be set before children are
  // added, because the offset is worked out once and not updated.
  return rt ? rt->Size().x / 2 : th::kCanvasWidth / 2;
}

}  // namespace

host::SceneObject* Canvas(const char* name, ui::Canvas::RenderMode mode, int sortingOrder) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  auto* canvas = o->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(mode);
  canvas->SortingOrder(sortingOrder);
  auto* scaler = o->AddComponent<ui::CanvasScaler>();
  scaler->UiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->ReferenceResolution({th::kCanvasWidth, th::kCanvasHeight});
  scaler->MatchMode(ui::CanvasScaler::ScreenMatchMode::Expand);  // the whole reference canvas fits
  return o;
}

host::SceneObject* Node(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                        Edge edge) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  switch (edge) {
    case Edge::Top:
      rt->AnchorMin({0.5f, 1});
      rt->AnchorMax({0.5f, 1});
      // The pivot is the element's top-left corner, and y is negated because the layout counts up.
      // In a parent 468 wide, pos {22, 22} becomes {22 - 234, -22} = {-212, -22}.
      rt->Pivot({0, 1});
      rt->AnchoredPosition({pos.x - Centre(parent), -pos.y});
      break;
    case Edge::Bottom:
      rt->AnchorMin({0.5f, 0});
      rt->AnchorMax({0.5f, 0});
      // Here pos is the bottom-left corner and y already counts up, so it keeps its sign.
      rt->Pivot({0, 0});
      rt->AnchoredPosition({pos.x - Centre(parent), pos.y});
      break;
    case Edge::Centre:  // pos is the centre's offset from the parent's centre, y up
      rt->AnchorMin({0.5f, 0.5f});
      rt->AnchorMax({0.5f, 0.5f});
      rt->Pivot({0.5f, 0.5f});
      rt->AnchoredPosition(pos);
      break;
  }
  // In each case both anchors are the same point, so SizeDelta is the element's size itself.
  rt->SizeDelta(size);
  return o;
}

host::SceneObject* Fill(const std::string& name, host::SceneObject* parent) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  // Anchors on the parent's opposite corners with no extra size make the element follow the parent
  // when that is resized.
  rt->AnchorMin({0, 0});
  rt->AnchorMax({1, 1});
  rt->SizeDelta({0, 0});
  rt->AnchoredPosition({0, 0});
  return o;
}

ui::Image* Rect(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                host::Color32 colour, Edge edge) {
  auto* image = Node(name, parent, pos, size, edge)->AddComponent<ui::Image>();
  image->Color(host::ToColor(colour));
  return image;
}

ui::Image* Picture(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                   std::shared_ptr<const ui::Texture> picture, Edge edge) {
  auto* image = Node(name, parent, pos, size, edge)->AddComponent<ui::Image>();
  image->SetTexture(Mutable(std::move(picture)));
  return image;
}

ui::Image* Panel(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                 float radius, host::Color32 fill, host::Color32 border, float borderWidth, Edge edge,
                 unsigned corners) {
  render::ShapeStyle style;
  style.fill = fill;
  style.border = border;
  // Radius and border scale like the size, so the drawn shape keeps its proportions: at 2/3 a
  // border of 2 units is 1.33 pixels.
  style.borderWidth = borderWidth * PixelScale();
  style.corners = corners;
  return Picture(name, parent, pos, size,
                 render::RoundedRectTexture(Px(size.x), Px(size.y), radius * PixelScale(), style), edge);
}

ui::Image* Glow(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size, float radius,
                Edge edge) {
  const float spread = th::kGlowSpread;
  auto picture = render::GlowTexture(Px(size.x), Px(size.y), radius * PixelScale(), spread * PixelScale(), th::kGlow);
  // The picture is larger than the shape by the spread on every side, so the origin moves back by
  // one spread and the size grows by two, which keeps the glow's middle on the shape's.
  ui::Image* glow = Picture(name, parent, {pos.x - spread, edge == Edge::Bottom ? pos.y - spread : pos.y - spread},
                            {size.x + 2 * spread, size.y + 2 * spread}, std::move(picture), edge);
  // The glow reaches past its shape and would otherwise take hits around it.
  glow->RaycastTarget(false);
  return glow;
}

ui::Image* Icon(const std::string& name, host::SceneObject* parent, const char* icon, host::Color32 tint,
                host::Vector2 pos, float side, Edge edge) {
  const int px = Px(side);
  // Picks from four icon sizes, mostly the next one up, so that the icon is rarely enlarged: 54
  // pixels load 64, exactly 48 load 48, and everything above 64 loads 96.
  const int themeSize = px > 64 ? 96 : (px > 48 ? 64 : (px > 32 ? 48 : 32));
  ui::Image* image = Picture(name, parent, pos, {side, side}, render::SymbolicIcon(icon, tint, themeSize), edge);
  image->RaycastTarget(false);
  if (!image->GetTexture()) image->Color({0, 0, 0, 0});  // no theme: nothing rather than a white box
  return image;
}

namespace {

// A text that only shows: hits go to what lies under it.
ui::Text* StyledText(host::SceneObject* node, const std::string& text, const TextStyle& style) {
  auto* label = node->AddComponent<ui::Text>();
  label->Content(text);
  label->FontName(style.font);
  label->FontSize(style.size);
  label->Style(style.style);
  label->Alignment(style.alignment);
  label->Color(host::ToColor(style.colour));
  label->RaycastTarget(false);
  return label;
}

}  // namespace

ui::Text* Label(const std::string& name, host::SceneObject* parent, const std::string& text, host::Vector2 pos,
                host::Vector2 size, const TextStyle& style, Edge edge) {
  return StyledText(Node(name, parent, pos, size, edge), text, style);
}

ui::Text* FillLabel(const std::string& name, host::SceneObject* parent, const std::string& text, const TextStyle& style) {
  return StyledText(Fill(name, parent), text, style);
}

// Must run before OnClick, which looks up the Button added here.
ui::Button* Clickable(host::SceneObject* object) {
  auto* button = object->AddComponent<ui::Button>();
  AddClickFeedback(*object);
  return button;
}

host::SceneObject* PrimaryButton(const std::string& name, host::SceneObject* parent, const std::string& label,
                                 host::Vector2 pos, host::Vector2 size, Edge edge) {
  // Made before the face so that it draws beneath it. It is a sibling, not a child, so hiding the
  // returned face leaves the glow in place.
  Glow(name + " Glow", parent, pos, size, th::kButtonRadius, edge);
  ui::Image* face = Panel(name, parent, pos, size, th::kButtonRadius, th::kCyan, {}, 0, edge);
  TextStyle style;
  style.size = th::kButtonLabelSize;
  style.style = ui::FontStyle::Bold;
  style.colour = th::kGround;
  FillLabel(name + " Label", &face->sceneObject(), label, style);
  Clickable(&face->sceneObject());
  return &face->sceneObject();
}

host::SceneObject* RoundButton(const std::string& name, host::SceneObject* parent, const char* icon,
                               const std::string& caption, host::Vector2 centre, float side, bool ring, Edge edge) {
  // Callers give the centre, Panel wants a corner: {540, 300} with a side of 240 becomes {420,
  // 180}. The radius of half the side then makes the panel a circle.
  const host::Vector2 pos{centre.x - side / 2, edge == Edge::Bottom ? centre.y - side / 2 : centre.y - side / 2};
  ui::Image* face = ring ? Panel(name, parent, pos, {side, side}, side / 2, th::kSurface, th::kCyan, 10, edge)
                         : Panel(name, parent, pos, {side, side}, side / 2, th::kRaised, th::kHairline, 2, edge);
  const float iconSide = side * (ring ? 0.42f : 0.46f);
  Icon(name + " Icon", &face->sceneObject(), icon, ring ? th::kCyan : th::kBone,
       {(side - iconSide) / 2, (side - iconSide) / 2}, iconSide);
  if (!caption.empty()) {
    TextStyle style;
    style.size = ring ? th::kButtonLabelSize : th::kCaptionSize;
    style.style = ring ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    style.colour = ring ? th::kBone : th::kSecondary;
    // Placed from the face's top whatever edge the button uses, so it begins 12 below the circle.
    // It is 60 wider on each side to give longer captions room while staying centred.
    Label(name + " Caption", &face->sceneObject(), caption, {-60, side + 12}, {side + 120, 56}, style);
  }
  Clickable(&face->sceneObject());
  return &face->sceneObject();
}

host::SceneObject* TopBar(host::SceneObject* canvas, float height, host::Color32 colour) {
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  // The safe area counts up from the bottom, so what remains above its top edge is the unsafe
  // strip. With a height of 2400 and a safe area ending at 2300, at scale 1, the inset is 100 and
  // a 176 bar becomes 276 tall.
  const float inset = (static_cast<float>(s.height) - (s.safeArea.y + s.safeArea.height)) / PixelScale();
  ui::Image* bar = Rect("Top Bar", canvas, {0, 0}, {th::kCanvasWidth, height + inset}, colour);
  auto& rt = bar->rectTransform();
  rt.AnchorMin({0, 1});
  rt.AnchorMax({1, 1});
  rt.SizeDelta({0, height + inset});
  rt.AnchoredPosition({0, 0});
  // The bar spans the screen; its content is the reference column, centred.
  host::SceneObject* content = Node("Top Bar Content", &bar->sceneObject(), {0, inset}, {th::kCanvasWidth, height});
  // Node offset x by half the bar's width, which follows the screen. Half the reference width
  // instead centres the column on wide screens, and callers place children in this column, below
  // the inset.
  content->GetComponent<ui::RectTransform>()->AnchoredPosition({-th::kCanvasWidth / 2, -inset});
  return content;
}

host::SceneObject* MainCamera() {
  host::SceneObject* o = host::Host::Instance().CreateObject("Main Camera");
  o->Tag("MainCamera");
  o->AddComponent<render::Camera>()->backgroundColor = host::ToColor(th::kGround);
  return o;
}

}  // namespace scenes::kit
