#pragma once
#include <memory>
#include <string>

#include "platform/host/math_types.h"
#include "platform/host/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"

// Building blocks of the app's scenes, in the app's look. Positions and sizes are units of the
// 1080 x 2340 reference canvas, measured from the top-left corner (y down) or, for objects placed
// with FromBottom, from the bottom-left corner (y up), so that a screen of another shape keeps
// the top bar at the top and the bottom controls at the bottom.
namespace scenes::kit {

enum class Edge { Top, Bottom, Centre };

// A root canvas over the whole screen, scaled from the reference canvas.
host::SceneObject* Canvas(const char* name, ui::Canvas::RenderMode mode, int sortingOrder = 0);

// An element of `size` at `pos` (its top-left corner) from the chosen edge of its parent.
host::SceneObject* Node(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                        Edge edge = Edge::Top);
// An element that covers its parent.
host::SceneObject* Fill(const std::string& name, host::SceneObject* parent);

// Plain colour rectangle.
ui::Image* Rect(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                host::Color32 colour, Edge edge = Edge::Top);
// A picture shown whole in the element (tinted white: as it is).
ui::Image* Picture(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                   std::shared_ptr<const ui::Texture> picture, Edge edge = Edge::Top);
// A rounded panel (radius in reference units) drawn at the screen's pixel size.
ui::Image* Panel(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size,
                 float radius, host::Color32 fill, host::Color32 border = {0, 0, 0, 0}, float borderWidth = 0,
                 Edge edge = Edge::Top, unsigned corners = 0xF);
// A soft glow around a rounded rectangle of `size` at `pos`.
ui::Image* Glow(const std::string& name, host::SceneObject* parent, host::Vector2 pos, host::Vector2 size, float radius,
                Edge edge = Edge::Top);
// A symbolic icon of the desktop theme, tinted.
ui::Image* Icon(const std::string& name, host::SceneObject* parent, const char* icon, host::Color32 tint,
                host::Vector2 pos, float side, Edge edge = Edge::Top);

struct TextStyle {
  int size = 38;
  host::Color32 colour{0xE8, 0xF6, 0xFF};
  ui::FontStyle style = ui::FontStyle::Normal;
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  const char* font = "DejaVuSans";
};
ui::Text* Label(const std::string& name, host::SceneObject* parent, const std::string& text, host::Vector2 pos,
                host::Vector2 size, const TextStyle& style, Edge edge = Edge::Top);
// A label that covers its parent.
ui::Text* FillLabel(const std::string& name, host::SceneObject* parent, const std::string& text, const TextStyle& style);

// Makes an element a control: the button, the press bounce and the click sound.
ui::Button* Clickable(host::SceneObject* object);
// Adds a click listener that calls `method` of `target`.
template <class T>
void OnClick(host::SceneObject* control, T* target, void (T::*method)()) {
  control->GetComponent<ui::Button>()->onClick().AddListener(host::Delegate<void()>(target, method));
}

// The primary button: a cyan rounded rectangle with its glow and an upper-case label.
host::SceneObject* PrimaryButton(const std::string& name, host::SceneObject* parent, const std::string& label,
                                 host::Vector2 pos, host::Vector2 size, Edge edge = Edge::Top);
// A round icon button (`side` across) with a caption under it.
host::SceneObject* RoundButton(const std::string& name, host::SceneObject* parent, const char* icon,
                               const std::string& caption, host::Vector2 centre, float side, bool ring,
                               Edge edge = Edge::Top);
// The top bar: a surface strip over the safe area's top, `height` tall below it.
host::SceneObject* TopBar(host::SceneObject* canvas, float height, host::Color32 colour);

// Pixels per reference unit on this screen.
float PixelScale();
// The reference canvas's height on this screen (2340 on a 1080 x 2340 screen; taller screens
// give more).
float CanvasHeight();

// The scene's camera, clearing to the ground colour.
host::SceneObject* MainCamera();

}  // namespace scenes::kit
