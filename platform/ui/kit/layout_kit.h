#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/host/math_types.h"
#include "platform/host/scene_object.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_frame.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"

// The one way screens, ad overlays and sheets are built: a root canvas scaled from the shape's
// reference canvas, and elements whose boxes are worked out for the frame (shape, size, safe
// area) whenever the screen changes. Boxes are canvas units from the parent's top-left, y down.
namespace ui::kit {

// A box, or a rule that gives one for a frame.
class Spot {
 public:
  Spot(Box box) : fn_([box](const Frame&) { return box; }) {}  // NOLINT: a fixed box reads as a spot
  template <class F>
    requires std::is_invocable_r_v<Box, F, const Frame&>
  Spot(F fn) : fn_(std::move(fn)) {}  // NOLINT
  // Portrait and landscape boxes.
  static Spot Shaped(Box portrait, Box landscape);
  const std::function<Box(const Frame&)>& Rule() const { return fn_; }

 private:
  std::function<Box(const Frame&)> fn_;
};

struct TextStyle {
  int size = 38;
  host::Color32 colour{0xFF, 0xFF, 0xFF};
  ui::FontStyle style = ui::FontStyle::Normal;
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  const char* font = nullptr;  // none: the style's font
};

// A root canvas over the whole screen with its layout pass. `keep`: it survives scene loads.
host::SceneObject* MakeCanvas(const std::string& name, ui::Canvas::RenderMode mode, int sortingOrder = 0,
                              bool keep = false);

host::SceneObject* Node(const std::string& name, host::SceneObject* parent, Spot spot);
// An element that covers its parent.
host::SceneObject* Fill(const std::string& name, host::SceneObject* parent);
// Moves an element to a new spot (and lays it out now).
void Move(host::SceneObject* object, Spot spot);
// Runs `after` on every layout of the element (once now).
void OnLayout(host::SceneObject* object, std::function<void(const Frame&)> after);

ui::Image* Rect(const std::string& name, host::SceneObject* parent, Spot spot, host::Color32 colour);
// A picture stretched over the box, tinted (white: as it is).
ui::Image* Picture(const std::string& name, host::SceneObject* parent, Spot spot,
                   std::shared_ptr<const ui::Texture> picture, host::Color32 tint = {255, 255, 255, 255});
// A rounded panel, drawn anew at the box's pixel size on every layout. Radius and border width
// in units.
ui::Image* Panel(const std::string& name, host::SceneObject* parent, Spot spot, float radius, host::Color32 fill,
                 host::Color32 border = {0, 0, 0, 0}, float borderWidth = 0, unsigned corners = 0xF);
// A soft glow around the rounded box `spot` gives (the glow's own box is larger by the spread).
ui::Image* Glow(const std::string& name, host::SceneObject* parent, Spot spot, float radius);
// A symbolic icon of the desktop theme, tinted; nothing shows without a theme.
ui::Image* Icon(const std::string& name, host::SceneObject* parent, const char* icon, host::Color32 tint, Spot spot);

// A text kept inside its box (wrapped to the lines the box holds, at most `maxLines` when above
// 0, then ellipsised). Shows only: hits go to what lies under it.
ui::Text* Label(const std::string& name, host::SceneObject* parent, Spot spot, const std::string& text,
                const TextStyle& style, int maxLines = 0);
ui::Text* FillLabel(const std::string& name, host::SceneObject* parent, const std::string& text,
                    const TextStyle& style, int maxLines = 0);

// The amber "Ad" badge.
host::SceneObject* AdBadge(const std::string& name, host::SceneObject* parent, Spot spot);

// Screen pixels per unit of the reference canvases on the current screen.
float PixelScale();

}  // namespace ui::kit
