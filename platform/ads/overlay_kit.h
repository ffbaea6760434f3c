#pragma once
#include <memory>
#include <string>

#include "platform/host/math_types.h"
#include "platform/host/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"

// Building blocks of the networks' on-screen ads, on the layout kit: an overlay canvas above the
// app, and elements anchored in it. Sizes are units of the shape's reference canvas; colours
// and type come from the kit's current style.
namespace ads::kit {

// Drawn above every canvas of the app.
inline constexpr int kOverlayOrder = 30000;

// A root overlay canvas that survives scene loads, scaled from the shape's reference canvas.
host::SceneObject* MakeOverlayCanvas(const std::string& name, int sortingOrder = kOverlayOrder);

struct Place {
  host::Vector2 anchorMin{0.5f, 0.5f};
  host::Vector2 anchorMax{0.5f, 0.5f};
  host::Vector2 pivot{0.5f, 0.5f};
  host::Vector2 position{0, 0};
  host::Vector2 size{100, 100};
};
// Anchored at one point of the parent.
Place At(host::Vector2 anchor, host::Vector2 position, host::Vector2 size, host::Vector2 pivot = {0.5f, 0.5f});
// Filling the parent, inset by `inset` on every side.
Place Fill(float inset = 0);

host::SceneObject* Node(const std::string& name, host::SceneObject* parent, const Place& place);
// An image of one colour, or a texture tinted by it.
ui::Image* Picture(const std::string& name, host::SceneObject* parent, const Place& place,
                   std::shared_ptr<const ui::Texture> texture, host::Color32 tint = {255, 255, 255, 255});
// A text kept inside its box: wrapped to the lines the box holds (at most `maxLines` when above
// 0), then ellipsised.
ui::Text* Label(const std::string& name, host::SceneObject* parent, const Place& place, const std::string& text,
                int size, host::Color32 colour, ui::TextAnchor align = ui::TextAnchor::MiddleLeft,
                bool bold = false, const char* font = nullptr, int maxLines = 0);
// The amber "Ad" badge.
host::SceneObject* AdBadge(host::SceneObject* parent, const Place& place);

// A rounded panel of one fill with an optional inner border, drawn at its pixel size on every
// layout.
ui::Image* Panel(const std::string& name, host::SceneObject* parent, const Place& place, float radius,
                 host::Color32 fill, host::Color32 border = {0, 0, 0, 0}, float borderWidth = 0);
// A button: a rounded panel (filled cyan, or outlined cyan when `outlined`) with an upper-case
// bold label. The caller adds its click listener.
ui::Button* PillButton(const std::string& name, host::SceneObject* parent, const Place& place,
                       const std::string& label, bool outlined, int labelSize = 40);
// Canvas units per screen pixel of an overlay canvas on the current screen.
float UnitsPerPixel();

}  // namespace ads::kit
